<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="fcdemo_main.capboottime">
        <source>Time since boot</source>
        <translation>Zeit seit dem Start</translation>
    </message>
    <message id="fcdemo_main.capcenter">
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message id="fcdemo_main.capchartclearmarkers">
        <source>Clear markers</source>
        <translation>Markierungen löschen</translation>
    </message>
    <message id="fcdemo_main.capchartexport">
        <source>Export visible range as CSV…</source>
        <translation>Sichtbaren Bereich als CSV exportieren…</translation>
    </message>
    <message id="fcdemo_main.capchartfollow">
        <source>Follow</source>
        <translation>Mitlaufen</translation>
    </message>
    <message id="fcdemo_main.capchartpause">
        <source>Pause</source>
        <translation>Anhalten</translation>
    </message>
    <message id="fcdemo_main.capchartsavepicture">
        <source>Save picture…</source>
        <translation>Bild speichern…</translation>
    </message>
    <message id="fcdemo_main.capchartseconds">
        <source>X axis in seconds</source>
        <translation>X-Achse in Sekunden</translation>
    </message>
    <message id="fcdemo_main.capchartshowall">
        <source>Show all</source>
        <translation>Alles zeigen</translation>
    </message>
    <message id="fcdemo_main.capclose">
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message id="fcdemo_main.capconnect">
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message id="fcdemo_main.capdisconnect">
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message id="fcdemo_main.cappan">
        <source>Pan</source>
        <translation>Schwenken</translation>
    </message>
    <message id="fcdemo_main.capport">
        <source>Scan USB ports...</source>
        <translation>USB-Ports suchen...</translation>
    </message>
    <message id="fcdemo_main.capportplaceholder">
        <source>Serial port</source>
        <translation>Serielle Schnittstelle</translation>
    </message>
    <message id="fcdemo_main.caprecord">
        <source>Record CSV</source>
        <translation>CSV aufzeichnen</translation>
    </message>
    <message id="fcdemo_main.caproll">
        <source>Roll</source>
        <translation>Rollen</translation>
    </message>
    <message id="fcdemo_main.captilt">
        <source>Tilt</source>
        <translation>Neigen</translation>
    </message>
    <message id="fcdemo_main.captsfc">
        <source>Demo: Control a M16/K75</source>
        <translation>Demo: Steuerung eines M16/K75</translation>
    </message>
    <message id="fcdemo_main.hntboottime">
        <source>Time since boot of the device</source>
        <translation>Zeit seit dem Start des Geräts</translation>
    </message>
    <message id="fcdemo_main.hntcenter">
        <source>Set to neutral position</source>
        <translation>In die Neutralstellung bringen</translation>
    </message>
    <message id="fcdemo_main.hntclose">
        <source>Disconnect and quit</source>
        <translation>Trennen und beenden</translation>
    </message>
    <message id="fcdemo_main.hntconnect">
        <source>Connect to selected USB port</source>
        <translation>Mit dem gewählten USB-Port verbinden</translation>
    </message>
    <message id="fcdemo_main.hntdisconnect">
        <source>Disonnect UART from USB port</source>
        <translation>UART vom USB-Port trennen</translation>
    </message>
    <message id="fcdemo_main.hntpancontrol">
        <source>Pan control</source>
        <translation>Schwenksteuerung</translation>
    </message>
    <message id="fcdemo_main.hntpanmode">
        <source>Pan mode: Follow / Pan controllable / Global</source>
        <translation>Schwenkmodus: Folgen / Schwenk steuerbar / Global</translation>
    </message>
    <message id="fcdemo_main.hntport">
        <source>In case of connection Problems unplug and plug USB cable.
Double click to update port list.</source>
        <translation>Bei Verbindungsproblemen das USB-Kabel ab- und wieder anstecken.
Doppelklick aktualisiert die Portliste.</translation>
    </message>
    <message id="fcdemo_main.hntrecord">
        <source>Record the received data messages to a CSV file in hexa-decimal format</source>
        <translation>Die empfangenen Datennachrichten hexadezimal in eine CSV-Datei aufzeichnen</translation>
    </message>
    <message id="fcdemo_main.hntspeed">
        <source>Select baud rate. Default 115200 shoult work for drone and camera.</source>
        <translation>Baudrate wählen. Die Voreinstellung 115200 sollte für Drohne und Kamera funktionieren.</translation>
    </message>
    <message id="fcdemo_main.hntstatusbar">
        <source>Number messages sent | Number messages received | Status</source>
        <translation>Anzahl gesendeter Nachrichten | Anzahl empfangener Nachrichten | Status</translation>
    </message>
    <message id="fcdemo_main.hnttiltcontrol">
        <source>Camera tilt</source>
        <translation>Kameraneigung</translation>
    </message>
    <message id="fcdemo_main.hnttiltmode">
        <source>Tilt mode: Angle / Velocity</source>
        <translation>Neigungsmodus: Winkel / Geschwindigkeit</translation>
    </message>
    <message id="fcdemo_main.rschartdifference">
        <source>B − A: %1 frames · %2 s · %3</source>
        <translation>B − A: %1 Frames · %2 s · %3</translation>
    </message>
    <message id="fcdemo_main.rschartnopoints">
        <source>no points in view</source>
        <translation>keine Punkte im sichtbaren Bereich</translation>
    </message>
    <message id="fcdemo_main.rschartpicturefailed">
        <source>The picture of the charts could not be written to &quot;%1&quot;.

Choose another file or folder.</source>
        <translation>Das Bild der Diagramme konnte nicht nach „%1“ geschrieben werden.

Wählen Sie eine andere Datei oder einen anderen Ordner.</translation>
    </message>
    <message id="fcdemo_main.rschartpicturefailedtitle">
        <source>Picture not saved</source>
        <translation>Bild nicht gespeichert</translation>
    </message>
    <message id="fcdemo_main.rschartreadoutcolumn">
        <source>Frames %1–%2 · %3–%4 s
%5 min %6 max %7</source>
        <translation>Frames %1–%2 · %3–%4 s
%5 min. %6 max. %7</translation>
    </message>
    <message id="fcdemo_main.rschartreadoutpoint">
        <source>Frame %1 · %2 s
%3 %4</source>
        <translation>Frame %1 · %2 s
%3 %4</translation>
    </message>
    <message id="fcdemo_main.rschartstatistics">
        <source>min %1  max %2  mean %3  p-p %4  points %5</source>
        <translation>min. %1  max. %2  Mittel %3  Spannweite %4  Punkte %5</translation>
    </message>
    <message id="fcdemo_main.rsconnected">
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message id="fcdemo_main.rsdisconnected">
        <source>Disconnected</source>
        <translation>Getrennt</translation>
    </message>
    <message id="fcdemo_main.rssaved">
        <source> saved</source>
        <translation> gespeichert</translation>
    </message>
    <message id="fcdemo_main.rstime">
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message id="fcdemo_main.rsvalue">
        <source>Value</source>
        <translation>Wert</translation>
    </message>
</context>
</TS>
