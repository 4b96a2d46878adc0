<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="gimcal_main.hntclose">
        <source>Disconnect and quit</source>
        <translation>Trennen und beenden</translation>
    </message>
    <message id="gimcal_main.caprecord">
        <source>Record CSV</source>
        <translation>CSV aufzeichnen</translation>
    </message>
    <message id="gimcal_main.hntrecord">
        <source>Record the received data messages to a CSV file in hexa-decimal format</source>
        <translation>Die empfangenen Datennachrichten hexadezimal in eine CSV-Datei aufzeichnen</translation>
    </message>
    <message id="gimcal_main.capsavetext">
        <source>&amp;Save text</source>
        <translation>Text &amp;speichern</translation>
    </message>
    <message id="gimcal_main.hntsavetext">
        <source>Save list of text messages to text file</source>
        <translation>Liste der Textnachrichten in eine Textdatei speichern</translation>
    </message>
    <message id="gimcal_main.capdeletetext">
        <source>&amp;Delete text</source>
        <translation>Text &amp;löschen</translation>
    </message>
    <message id="gimcal_main.hntdeletetext">
        <source>Empty the text message list.</source>
        <translation>Die Liste der Textnachrichten leeren.</translation>
    </message>
    <message id="gimcal_main.capport">
        <source>Scan USB ports...</source>
        <translation>USB-Ports suchen...</translation>
    </message>
    <message id="gimcal_main.hntport">
        <source>In case of connection Problems unplug and plug USB cable.
Double click to update port list.</source>
        <translation>Bei Verbindungsproblemen das USB-Kabel ab- und wieder anstecken.
Doppelklick aktualisiert die Portliste.</translation>
    </message>
    <message id="gimcal_main.capconnect">
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message id="gimcal_main.hntconnect">
        <source>Connect to selected USB port</source>
        <translation>Mit dem gewählten USB-Port verbinden</translation>
    </message>
    <message id="gimcal_main.capdisconnect">
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message id="gimcal_main.hntdisconnect">
        <source>Disonnect UART from USB port</source>
        <translation>UART vom USB-Port trennen</translation>
    </message>
    <message id="gimcal_main.hntspeed">
        <source>Select baud rate. Default 500000 shoult work the camera.</source>
        <translation>Baudrate wählen. Die Voreinstellung 500000 sollte für die Kamera funktionieren.</translation>
    </message>
    <message id="gimcal_main.capclose">
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message id="gimcal_main.capreboot">
        <source>Reboot</source>
        <translation>Neustart</translation>
    </message>
    <message id="gimcal_main.hntreboot">
        <source>Restart gimbal</source>
        <translation>Gimbal neu starten</translation>
    </message>
    <message id="gimcal_main.capwarning">
        <source>No warranty. You use this tool on your own risk!</source>
        <translation>Keine Gewährleistung. Sie benutzen dieses Werkzeug auf eigene Gefahr!</translation>
    </message>
    <message id="gimcal_main.hntpowercycle">
        <source>Disconnect, switch off camera, wait a moment,
switch on camera and connect.</source>
        <translation>Trennen, Kamera ausschalten, einen Moment warten,
Kamera einschalten und verbinden.</translation>
    </message>
    <message id="gimcal_main.captszmt">
        <source>Gimbal calibration K75</source>
        <translation>Gimbal-Kalibrierung K75</translation>
    </message>
    <message id="gimcal_main.hntboottime">
        <source>Time since boot of the device</source>
        <translation>Zeit seit dem Start des Geräts</translation>
    </message>
    <message id="gimcal_main.capversion">
        <source>SW versions</source>
        <translation>SW-Versionen</translation>
    </message>
    <message id="gimcal_main.hntversion">
        <source>Read different software version from gimbal firmware</source>
        <translation>Die einzelnen Softwareversionen aus der Gimbal-Firmware lesen</translation>
    </message>
    <message id="gimcal_main.hntpanelright">
        <source>Do gimbal calibration. Check manual. Process going from above to bottom.</source>
        <translation>Gimbal kalibrieren. Siehe Handbuch. Der Ablauf geht von oben nach unten.</translation>
    </message>
    <message id="gimcal_main.titsavetext">
        <source>Save text messages...</source>
        <translation>Textnachrichten speichern...</translation>
    </message>
    <message id="gimcal_main.rssaved">
        <source> saved</source>
        <translation> gespeichert</translation>
    </message>
    <message id="gimcal_main.rsdisconnected">
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message id="gimcal_main.rsconnected">
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message id="gimcal_main.rstime">
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message id="gimcal_main.hnttempcali">
        <source>This needs a special procedure. Do this only if you exactly know what you are doing!</source>
        <translation>Dies erfordert ein besonderes Verfahren. Tun Sie das nur, wenn Sie genau wissen, was Sie tun!</translation>
    </message>
    <message id="gimcal_main.errnousbport">
        <source>No USB port available</source>
        <translation>Kein USB-Port verfügbar</translation>
    </message>
    <message id="gimcal_main.hntstatusbar">
        <source>Number messages sent | Number messages received | Status</source>
        <translation>Anzahl gesendeter Nachrichten | Anzahl empfangener Nachrichten | Status</translation>
    </message>
    <message id="gimcal_main.capsavepicture">
        <source>Save picture…</source>
        <translation>Bild speichern…</translation>
    </message>
    <message id="gimcal_main.rspicturefailedtitle">
        <source>Picture not saved</source>
        <translation>Bild nicht gespeichert</translation>
    </message>
    <message id="gimcal_main.rspicturefailed">
        <source>The picture could not be written to &quot;%1&quot;.

Choose another file or folder.</source>
        <translation>Das Bild konnte nicht nach &quot;%1&quot; geschrieben werden.

Wählen Sie eine andere Datei oder einen anderen Ordner.</translation>
    </message>
    <message id="gimcal_main.captitle">
        <source>K75 Gimbal calibration</source>
        <translation>K75 Gimbal-Kalibrierung</translation>
    </message>
    <message id="gimcal_main.capboottime">
        <source>Boot time:</source>
        <translation>Zeit seit Start:</translation>
    </message>
    <message id="gimcal_main.captimestamp">
        <source>Time stamp</source>
        <translation>Zeitstempel</translation>
    </message>
    <message id="gimcal_main.capmotortest">
        <source>Motor test</source>
        <translation>Motortest</translation>
    </message>
    <message id="gimcal_main.capvibrationtest">
        <source>Vibration test</source>
        <translation>Vibrationstest</translation>
    </message>
    <message id="gimcal_main.cappowercycle">
        <source>Power cycle cam</source>
        <translation>Kamera aus- und einschalten</translation>
    </message>
    <message id="gimcal_main.captempcali">
        <source>IMU temp cali</source>
        <translation>IMU-Temperaturkalibrierung</translation>
    </message>
    <message id="gimcal_main.capportplaceholder">
        <source>Serial port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message id="gimcal_main.capvalueheading">
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message id="gimcal_main.caprowreceived">
        <source>Received data</source>
        <translation>Empfangene Daten</translation>
    </message>
    <message id="gimcal_main.caprowvoltage">
        <source>Voltage</source>
        <translation>Spannung</translation>
    </message>
    <message id="gimcal_main.caprowcurrent">
        <source>Current</source>
        <translation>Strom</translation>
    </message>
    <message id="gimcal_main.caprowtemperature">
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message id="gimcal_main.capwraplines">
        <source>Wrap lines</source>
        <translation>Zeilen umbrechen</translation>
    </message>
</context>
</TS>
