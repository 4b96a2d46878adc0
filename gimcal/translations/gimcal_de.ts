<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="gimcal_main.capback">
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message id="gimcal_main.capboottime">
        <source>Boot time:</source>
        <translation>Zeit seit Start:</translation>
    </message>
    <message id="gimcal_main.capclose">
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message id="gimcal_main.capcolstate">
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message id="gimcal_main.capcolstep">
        <source>Step</source>
        <translation>Schritt</translation>
    </message>
    <message id="gimcal_main.capconnect">
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message id="gimcal_main.capcontinue">
        <source>Continue that run</source>
        <translation>Diesen Lauf fortsetzen</translation>
    </message>
    <message id="gimcal_main.capdeletetext">
        <source>&amp;Delete text</source>
        <translation>Text &amp;löschen</translation>
    </message>
    <message id="gimcal_main.capdisconnect">
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message id="gimcal_main.capguided">
        <source>Guided calibration…</source>
        <translation>Geführte Kalibrierung…</translation>
    </message>
    <message id="gimcal_main.capmotortest">
        <source>Motor test</source>
        <translation>Motortest</translation>
    </message>
    <message id="gimcal_main.capnextstep">
        <source>Next step</source>
        <translation>Nächster Schritt</translation>
    </message>
    <message id="gimcal_main.capnote">
        <source>Note for the report:</source>
        <translation>Notiz für den Bericht:</translation>
    </message>
    <message id="gimcal_main.capport">
        <source>Scan USB ports...</source>
        <translation>USB-Ports suchen...</translation>
    </message>
    <message id="gimcal_main.capportplaceholder">
        <source>Serial port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message id="gimcal_main.cappowercycle">
        <source>Power cycle cam</source>
        <translation>Kamera aus- und einschalten</translation>
    </message>
    <message id="gimcal_main.capreboot">
        <source>Reboot</source>
        <translation>Neustart</translation>
    </message>
    <message id="gimcal_main.caprecord">
        <source>Record CSV</source>
        <translation>CSV aufzeichnen</translation>
    </message>
    <message id="gimcal_main.caprowcurrent">
        <source>Current</source>
        <translation>Strom</translation>
    </message>
    <message id="gimcal_main.caprowreceived">
        <source>Received data</source>
        <translation>Empfangene Daten</translation>
    </message>
    <message id="gimcal_main.caprowtemperature">
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message id="gimcal_main.caprowvoltage">
        <source>Voltage</source>
        <translation>Spannung</translation>
    </message>
    <message id="gimcal_main.capsavepicture">
        <source>Save picture…</source>
        <translation>Bild speichern…</translation>
    </message>
    <message id="gimcal_main.capsavereport">
        <source>Save report…</source>
        <translation>Bericht speichern…</translation>
    </message>
    <message id="gimcal_main.capsavetext">
        <source>&amp;Save text</source>
        <translation>Text &amp;speichern</translation>
    </message>
    <message id="gimcal_main.capsendstep">
        <source>Send step</source>
        <translation>Schritt senden</translation>
    </message>
    <message id="gimcal_main.capskipstep">
        <source>Skip step</source>
        <translation>Schritt überspringen</translation>
    </message>
    <message id="gimcal_main.capstartnew">
        <source>Start a new run</source>
        <translation>Neuen Lauf beginnen</translation>
    </message>
    <message id="gimcal_main.captempcali">
        <source>IMU temp cali</source>
        <translation>IMU-Temperaturkalibrierung</translation>
    </message>
    <message id="gimcal_main.captimestamp">
        <source>Time stamp</source>
        <translation>Zeitstempel</translation>
    </message>
    <message id="gimcal_main.captitle">
        <source>K75 Gimbal calibration</source>
        <translation>K75 Gimbal-Kalibrierung</translation>
    </message>
    <message id="gimcal_main.captszmt">
        <source>Gimbal calibration K75</source>
        <translation>Gimbal-Kalibrierung K75</translation>
    </message>
    <message id="gimcal_main.capvalueheading">
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message id="gimcal_main.capversion">
        <source>SW versions</source>
        <translation>SW-Versionen</translation>
    </message>
    <message id="gimcal_main.capvibrationtest">
        <source>Vibration test</source>
        <translation>Vibrationstest</translation>
    </message>
    <message id="gimcal_main.capwarning">
        <source>No warranty. You use this tool on your own risk!</source>
        <translation>Keine Gewährleistung. Sie benutzen dieses Werkzeug auf eigene Gefahr!</translation>
    </message>
    <message id="gimcal_main.capwraplines">
        <source>Wrap lines</source>
        <translation>Zeilen umbrechen</translation>
    </message>
    <message id="gimcal_main.errnousbport">
        <source>No USB port available</source>
        <translation>Kein USB-Port verfügbar</translation>
    </message>
    <message id="gimcal_main.hntboottime">
        <source>Time since boot of the device</source>
        <translation>Zeit seit dem Start des Geräts</translation>
    </message>
    <message id="gimcal_main.hntclose">
        <source>Disconnect and quit</source>
        <translation>Trennen und beenden</translation>
    </message>
    <message id="gimcal_main.hntconnect">
        <source>Connect to selected USB port</source>
        <translation>Mit dem gewählten USB-Port verbinden</translation>
    </message>
    <message id="gimcal_main.hntdeletetext">
        <source>Empty the text message list.</source>
        <translation>Die Liste der Textnachrichten leeren.</translation>
    </message>
    <message id="gimcal_main.hntdisconnect">
        <source>Disonnect UART from USB port</source>
        <translation>UART vom USB-Port trennen</translation>
    </message>
    <message id="gimcal_main.hntguided">
        <source>Go through the calibration step by step; the gimbal&apos;s replies are kept in a report</source>
        <translation>Die Kalibrierung Schritt für Schritt durchgehen; die Antworten des Gimbals werden in einem Bericht festgehalten</translation>
    </message>
    <message id="gimcal_main.hntpanelright">
        <source>Do gimbal calibration. Check manual. Process going from above to bottom.</source>
        <translation>Gimbal kalibrieren. Siehe Handbuch. Der Ablauf geht von oben nach unten.</translation>
    </message>
    <message id="gimcal_main.hntport">
        <source>In case of connection Problems unplug and plug USB cable.
Double click to update port list.</source>
        <translation>Bei Verbindungsproblemen das USB-Kabel ab- und wieder anstecken.
Doppelklick aktualisiert die Portliste.</translation>
    </message>
    <message id="gimcal_main.hntpowercycle">
        <source>Disconnect, switch off camera, wait a moment,
switch on camera and connect.</source>
        <translation>Trennen, Kamera ausschalten, einen Moment warten,
Kamera einschalten und verbinden.</translation>
    </message>
    <message id="gimcal_main.hntreboot">
        <source>Restart gimbal</source>
        <translation>Gimbal neu starten</translation>
    </message>
    <message id="gimcal_main.hntrecord">
        <source>Record the received data messages to a CSV file in hexa-decimal format</source>
        <translation>Die empfangenen Datennachrichten hexadezimal in eine CSV-Datei aufzeichnen</translation>
    </message>
    <message id="gimcal_main.hntsavetext">
        <source>Save list of text messages to text file</source>
        <translation>Liste der Textnachrichten in eine Textdatei speichern</translation>
    </message>
    <message id="gimcal_main.hntspeed">
        <source>Select baud rate. Default 500000 shoult work the camera.</source>
        <translation>Baudrate wählen. Die Voreinstellung 500000 sollte für die Kamera funktionieren.</translation>
    </message>
    <message id="gimcal_main.hntstatusbar">
        <source>Number messages sent | Number messages received | Status</source>
        <translation>Anzahl gesendeter Nachrichten | Anzahl empfangener Nachrichten | Status</translation>
    </message>
    <message id="gimcal_main.hnttempcali">
        <source>This needs a special procedure. Do this only if you exactly know what you are doing!</source>
        <translation>Dies erfordert ein besonderes Verfahren. Tun Sie das nur, wenn Sie genau wissen, was Sie tun!</translation>
    </message>
    <message id="gimcal_main.hntversion">
        <source>Read different software version from gimbal firmware</source>
        <translation>Die einzelnen Softwareversionen aus der Gimbal-Firmware lesen</translation>
    </message>
    <message id="gimcal_main.rscomplete">
        <source>The procedure is complete. The report is kept in %1.</source>
        <translation>Der Ablauf ist vollständig. Der Bericht liegt in %1.</translation>
    </message>
    <message id="gimcal_main.rsconnected">
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message id="gimcal_main.rsconnectedto">
        <source>Connected: %1 at %2 baud</source>
        <translation>Verbunden: %1 mit %2 Baud</translation>
    </message>
    <message id="gimcal_main.rsdisconnected">
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message id="gimcal_main.rsdoneat">
        <source>Done at %1</source>
        <translation>Erledigt um %1</translation>
    </message>
    <message id="gimcal_main.rsentryback">
        <source>%1  gimbal back</source>
        <translation>%1  Gimbal wieder da</translation>
    </message>
    <message id="gimcal_main.rsentryconnected">
        <source>%1  connected: %2 baud</source>
        <translation>%1  verbunden: %2 Baud</translation>
    </message>
    <message id="gimcal_main.rsentrydisconnected">
        <source>%1  disconnected</source>
        <translation>%1  getrennt</translation>
    </message>
    <message id="gimcal_main.rsentryearly">
        <source>%1  before sending  %2</source>
        <translation>%1  vor dem Senden  %2</translation>
    </message>
    <message id="gimcal_main.rsentrynoreply">
        <source>%1  No reply for %2 s</source>
        <translation>%1  Keine Antwort seit %2 s</translation>
    </message>
    <message id="gimcal_main.rsentryother">
        <source>%1  command %2 sent from the panel</source>
        <translation>%1  Befehl %2 über das Bedienfeld gesendet</translation>
    </message>
    <message id="gimcal_main.rsentryquiet">
        <source>%1  gimbal quiet</source>
        <translation>%1  Gimbal still</translation>
    </message>
    <message id="gimcal_main.rsentryreply">
        <source>%1  +%2 s  %3</source>
        <translation>%1  +%2 s  %3</translation>
    </message>
    <message id="gimcal_main.rsentrysent">
        <source>%1  sent</source>
        <translation>%1  gesendet</translation>
    </message>
    <message id="gimcal_main.rslineback">
        <source>Gimbal back at %1</source>
        <translation>Gimbal wieder da um %1</translation>
    </message>
    <message id="gimcal_main.rslinequiet">
        <source>Gimbal quiet since %1 (%2 s)</source>
        <translation>Gimbal still seit %1 (%2 s)</translation>
    </message>
    <message id="gimcal_main.rsnoreply">
        <source>No reply for %1 s</source>
        <translation>Keine Antwort seit %1 s</translation>
    </message>
    <message id="gimcal_main.rsnotconnected">
        <source>Not connected: the procedure waits and goes on after the next connection.</source>
        <translation>Nicht verbunden: der Ablauf wartet und geht nach der nächsten Verbindung weiter.</translation>
    </message>
    <message id="gimcal_main.rspicturefailed">
        <source>The picture could not be written to &quot;%1&quot;.

Choose another file or folder.</source>
        <translation>Das Bild konnte nicht nach &quot;%1&quot; geschrieben werden.

Wählen Sie eine andere Datei oder einen anderen Ordner.</translation>
    </message>
    <message id="gimcal_main.rspicturefailedtitle">
        <source>Picture not saved</source>
        <translation>Bild nicht gespeichert</translation>
    </message>
    <message id="gimcal_main.rspowercyclewatch">
        <source>This step sends nothing: it watches the line. Next step is possible once the gimbal has gone quiet and come back.</source>
        <translation>Dieser Schritt sendet nichts: er beobachtet die Leitung. „Nächster Schritt“ geht, sobald der Gimbal verstummt und wieder da ist.</translation>
    </message>
    <message id="gimcal_main.rsquiet">
        <source>Sent at %1, %2 replies, quiet since %3 s</source>
        <translation>Gesendet um %1, %2 Antworten, still seit %3 s</translation>
    </message>
    <message id="gimcal_main.rsreplying">
        <source>Sent at %1, replies arriving (%2)</source>
        <translation>Gesendet um %1, Antworten kommen (%2)</translation>
    </message>
    <message id="gimcal_main.rsreportat">
        <source>Report: %1</source>
        <translation>Bericht: %1</translation>
    </message>
    <message id="gimcal_main.rsreportfailed">
        <source>The report cannot be written: %1. The run goes on; keep it with &quot;Save report…&quot;.</source>
        <translation>Der Bericht kann nicht geschrieben werden: %1. Der Lauf geht weiter; sichern Sie ihn mit „Bericht speichern…“.</translation>
    </message>
    <message id="gimcal_main.rssaved">
        <source> saved</source>
        <translation> gespeichert</translation>
    </message>
    <message id="gimcal_main.rssentat">
        <source>Sent at %1</source>
        <translation>Gesendet um %1</translation>
    </message>
    <message id="gimcal_main.rsskipped">
        <source>Skipped</source>
        <translation>Übersprungen</translation>
    </message>
    <message id="gimcal_main.rsstep">
        <source>Step %1 of %2: %3</source>
        <translation>Schritt %1 von %2: %3</translation>
    </message>
    <message id="gimcal_main.rsstepcommand">
        <source>Sends command %1, as the button &quot;%2&quot; does.</source>
        <translation>Sendet den Befehl %1, wie die Schaltfläche „%2“.</translation>
    </message>
    <message id="gimcal_main.rssteprequest1">
        <source>Erases the yaw encoder calibration.</source>
        <translation>Löscht die Kalibrierung des Gier-Encoders.</translation>
    </message>
    <message id="gimcal_main.rssteprequest2">
        <source>Erases the zero-phase calibration.</source>
        <translation>Löscht die Nullphasen-Kalibrierung.</translation>
    </message>
    <message id="gimcal_main.rssteprequest3">
        <source>Erases the Acc calibration.</source>
        <translation>Löscht die Acc-Kalibrierung.</translation>
    </message>
    <message id="gimcal_main.rssteprequest4">
        <source>Erases the front calibration.</source>
        <translation>Löscht die Front-Kalibrierung.</translation>
    </message>
    <message id="gimcal_main.rssteprequest5">
        <source>Calibrates the yaw encoder.</source>
        <translation>Kalibriert den Gier-Encoder.</translation>
    </message>
    <message id="gimcal_main.rssteprequest6">
        <source>Front pre-calibration.</source>
        <translation>Front-Vorkalibrierung.</translation>
    </message>
    <message id="gimcal_main.rssteprequest7">
        <source>Zero-phase calibration.</source>
        <translation>Nullphasen-Kalibrierung.</translation>
    </message>
    <message id="gimcal_main.rssteprequest9">
        <source>Acc calibration.</source>
        <translation>Acc-Kalibrierung.</translation>
    </message>
    <message id="gimcal_main.rsstepversions">
        <source>Reads the software versions; they identify the gimbal in the report.</source>
        <translation>Liest die Software-Versionen; sie kennzeichnen den Gimbal im Bericht.</translation>
    </message>
    <message id="gimcal_main.rstime">
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message id="gimcal_main.rsunfinished">
        <source>A run from %1 was not finished: it stopped at step %2 of %3 (%4).</source>
        <translation>Ein Lauf vom %1 wurde nicht beendet: er stand bei Schritt %2 von %3 (%4).</translation>
    </message>
    <message id="gimcal_main.rswaiting">
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message id="gimcal_main.rswatching">
        <source>Watching the line: the gimbal still sends</source>
        <translation>Beobachtet die Leitung: der Gimbal sendet noch</translation>
    </message>
    <message id="gimcal_main.titguided">
        <source>Guided calibration</source>
        <translation>Geführte Kalibrierung</translation>
    </message>
    <message id="gimcal_main.titsavereport">
        <source>Save calibration report...</source>
        <translation>Kalibrierbericht speichern...</translation>
    </message>
    <message id="gimcal_main.titsavetext">
        <source>Save text messages...</source>
        <translation>Textnachrichten speichern...</translation>
    </message>
</context>
</TS>
