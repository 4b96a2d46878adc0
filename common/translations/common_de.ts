<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name></name>
    <message id="save_dialog.titsavefailed">
        <source>Save failed</source>
        <translation>Speichern fehlgeschlagen</translation>
    </message>
    <message id="save_dialog.errcreatefile">
        <source>Unable to create file &quot;%1&quot;: %2

Choose another file or folder.</source>
        <translation>Die Datei „%1“ kann nicht angelegt werden: %2

Wählen Sie eine andere Datei oder einen anderen Ordner.</translation>
    </message>
    <message id="common.errbusymodemmanager">
        <source>%1 is held by ModemManager (process %2), which probes new serial adapters as if they were modems. Stop it with
  sudo systemctl stop ModemManager
and, if this computer uses no mobile-broadband modem, keep it off with
  sudo systemctl disable ModemManager
or install the udev rule 70-k75-tools.rules so it leaves serial adapters alone (see &quot;Troubleshooting serial ports&quot; in the README). Then connect again.</source>
        <translation>%1 wird von ModemManager (Prozess %2) belegt, der neue serielle Adapter wie Modems abfragt. Beenden Sie ihn mit
  sudo systemctl stop ModemManager
und, falls dieser Rechner kein Mobilfunkmodem benutzt, schalten Sie ihn dauerhaft ab mit
  sudo systemctl disable ModemManager
oder installieren Sie die udev-Regel 70-k75-tools.rules, damit er serielle Adapter in Ruhe lässt (siehe „Troubleshooting serial ports“ in der README). Verbinden Sie danach erneut.</translation>
    </message>
    <message id="common.errbusybrltty">
        <source>%1 is held by brltty (process %2), the Braille display driver, which claims some USB serial adapters (CH340/CH341 ones above all). If this computer uses no Braille display, remove it with
  sudo apt remove brltty
otherwise disable its udev rules for this adapter. Then unplug the adapter, plug it in again and connect again.</source>
        <translation>%1 wird von brltty (Prozess %2) belegt, dem Treiber für Braillezeilen, der manche USB-Seriell-Adapter (vor allem CH340/CH341) beansprucht. Falls dieser Rechner keine Braillezeile benutzt, entfernen Sie ihn mit
  sudo apt remove brltty
andernfalls schalten Sie seine udev-Regeln für diesen Adapter ab. Ziehen Sie danach den Adapter ab, stecken Sie ihn wieder ein und verbinden Sie erneut.</translation>
    </message>
    <message id="common.errbusythisprogram">
        <source>%1 is already open in this program. Disconnect it there first.</source>
        <translation>%1 ist in diesem Programm bereits geöffnet. Trennen Sie dort zuerst die Verbindung.</translation>
    </message>
    <message id="common.errbusyprocess">
        <source>%1 is in use by %2 (process %3). Close that program, or stop it with
  kill %3
and connect again.</source>
        <translation>%1 wird von %2 (Prozess %3) benutzt. Schließen Sie dieses Programm oder beenden Sie es mit
  kill %3
und verbinden Sie erneut.</translation>
    </message>
    <message id="common.openenoent">
        <source>%1 does not exist: the adapter is not plugged in, or it has another name (see /dev/serial/by-id).</source>
        <translation>%1 existiert nicht: Der Adapter ist nicht eingesteckt oder hat einen anderen Namen (siehe /dev/serial/by-id).</translation>
    </message>
    <message id="common.openeacces">
        <source>This user may not open %1 (see the help on permissions).</source>
        <translation>Dieser Benutzer darf %1 nicht öffnen (siehe die Hilfe zu Zugriffsrechten).</translation>
    </message>
    <message id="common.openebusy">
        <source>Another program holds %1 open.</source>
        <translation>Ein anderes Programm hält %1 geöffnet.</translation>
    </message>
    <message id="common.openenotty">
        <source>%1 is no serial device: the system does not treat it as a terminal line.</source>
        <translation>%1 ist kein serielles Gerät: Das System behandelt es nicht als Terminalleitung.</translation>
    </message>
    <message id="common.openenodev">
        <source>No device answers behind %1: the adapter was unplugged or its driver is not loaded.</source>
        <translation>Hinter %1 antwortet kein Gerät: Der Adapter wurde abgezogen oder sein Treiber ist nicht geladen.</translation>
    </message>
    <message id="common.openeio">
        <source>%1 reported an input/output error: unplug the adapter and plug it in again.</source>
        <translation>%1 meldete einen Ein-/Ausgabefehler: Ziehen Sie den Adapter ab und stecken Sie ihn wieder ein.</translation>
    </message>
    <message id="common.openeisdir">
        <source>%1 is a folder, not a device.</source>
        <translation>%1 ist ein Ordner, kein Gerät.</translation>
    </message>
    <message id="common.errpermissionhelp">
        <source>%1 belongs to the group &quot;%2&quot;, and the user %3 is not in it. Add the user to the group with
  %4
The new group takes effect once the user has logged out and in again; until then a terminal in which
  newgrp %2
was run has it, for the programs started from there. Then connect.</source>
        <translation>%1 gehört der Gruppe „%2“, und der Benutzer %3 ist nicht in ihr. Fügen Sie den Benutzer der Gruppe hinzu mit
  %4
Die neue Gruppe gilt, sobald sich der Benutzer ab- und wieder angemeldet hat; bis dahin hat sie ein Terminal, in dem
  newgrp %2
ausgeführt wurde, für die von dort gestarteten Programme. Verbinden Sie dann.</translation>
    </message>
    <message id="common.errpermissionrelogin">
        <source>%1 belongs to the group &quot;%2&quot;. The user %3 is in that group, but this login session started before the user was added. Log out and in again (or start the tool from a shell opened with
  newgrp %2
), then connect.</source>
        <translation>%1 gehört der Gruppe „%2“. Der Benutzer %3 ist in dieser Gruppe, aber diese Sitzung begann, bevor er hinzugefügt wurde. Melden Sie sich ab und wieder an (oder starten Sie das Werkzeug aus einer Shell, die mit
  newgrp %2
geöffnet wurde) und verbinden Sie dann.</translation>
    </message>
    <message id="common.errpermissionmode">
        <source>%1 belongs to the user %2 and the group &quot;%3&quot; with mode %4, which lets no group read and write it. Ask the administrator of this computer for access (a udev rule that sets MODE=&quot;0660&quot; and a group you are in).</source>
        <translation>%1 gehört dem Benutzer %2 und der Gruppe „%3“ mit den Rechten %4, die keiner Gruppe Lesen und Schreiben erlauben. Bitten Sie den Administrator dieses Rechners um Zugriff (eine udev-Regel, die MODE=&quot;0660&quot; und eine Gruppe setzt, in der Sie sind).</translation>
    </message>
    <message id="common.errpermissionnodevice">
        <source>Permission was denied on %1, and the device cannot be examined. Check the path and its folders with
  ls -l %1</source>
        <translation>Der Zugriff auf %1 wurde verweigert, und das Gerät lässt sich nicht untersuchen. Prüfen Sie den Pfad und seine Ordner mit
  ls -l %1</translation>
    </message>
    <message id="common.errpermissionother">
        <source>Permission was denied on %1 (owner %2, group &quot;%3&quot;, mode %4) although its mode should let the user %5 open it. An access list or a security module may forbid it; check with
  getfacl %1</source>
        <translation>Der Zugriff auf %1 (Besitzer %2, Gruppe „%3“, Rechte %4) wurde verweigert, obwohl seine Rechte dem Benutzer %5 das Öffnen erlauben sollten. Eine Zugriffsliste oder ein Sicherheitsmodul verbietet es womöglich; prüfen Sie mit
  getfacl %1</translation>
    </message>
    <message id="common.errbusyunknown">
        <source>%1 is in use by another program. Close the program that uses it and connect again.</source>
        <translation>%1 wird von einem anderen Programm benutzt. Schließen Sie das Programm, das es benutzt, und verbinden Sie erneut.</translation>
    </message>
    <message id="common.stepopen">
        <source>Opening %1 at %2 baud failed: %3.</source>
        <translation>Öffnen von %1 mit %2 Baud fehlgeschlagen: %3.</translation>
    </message>
    <message id="common.stepterminal">
        <source>%1 opened (for %2 baud), but it is no terminal: %3.</source>
        <translation>%1 wurde (für %2 Baud) geöffnet, ist aber kein Terminal: %3.</translation>
    </message>
    <message id="common.stepexclusive">
        <source>%1 opened (for %2 baud), but it could not be reserved for this program: %3.</source>
        <translation>%1 wurde (für %2 Baud) geöffnet, konnte aber nicht für dieses Programm reserviert werden: %3.</translation>
    </message>
    <message id="common.stepreadsettings">
        <source>%1 opened (for %2 baud), but its line settings could not be read: %3.</source>
        <translation>%1 wurde (für %2 Baud) geöffnet, aber seine Leitungseinstellungen ließen sich nicht lesen: %3.</translation>
    </message>
    <message id="common.stepspeed">
        <source>%1 baud is not a speed this system supports. Choose a standard speed such as 115200, 230400 or 500000.</source>
        <translation>%1 Baud ist keine Geschwindigkeit, die dieses System unterstützt. Wählen Sie eine Standardgeschwindigkeit wie 115200, 230400 oder 500000.</translation>
    </message>
    <message id="common.stepapplysettings">
        <source>%1 did not take the line settings at %2 baud: %3. The adapter&apos;s driver may not support this speed; try another one.</source>
        <translation>%1 hat die Leitungseinstellungen mit %2 Baud nicht übernommen: %3. Der Treiber des Adapters unterstützt diese Geschwindigkeit womöglich nicht; versuchen Sie eine andere.</translation>
    </message>
    <message id="common.steperrorcode">
        <source>(error %1)</source>
        <translation>(Fehler %1)</translation>
    </message>
    <message id="save_dialog.capsavingfile">
        <source>Saving &quot;%1&quot;...</source>
        <translation>Speichere &quot;%1&quot;...</translation>
    </message>
    <message id="save_dialog.titunsavedrecording">
        <source>Save unsaved recording from %1</source>
        <translation>Nicht gespeicherte Aufzeichnung vom %1 speichern</translation>
    </message>
    <message id="save_dialog.inforecordinginmemory">
        <source>Recording held in memory, not on disk: %1. Save it before closing the program.</source>
        <translation>Aufzeichnung nur im Arbeitsspeicher, nicht auf der Festplatte: %1. Speichern Sie sie, bevor Sie das Programm schließen.</translation>
    </message>
    <message id="common.capreconnect">
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
    <message id="common.hntreconnect">
        <source>When the device fails during a connection (unplugged, or the gimbal restarts), connect again as soon as the same device is back</source>
        <translation>Wenn das Gerät während einer Verbindung ausfällt (ausgesteckt, oder der Gimbal startet neu), wieder verbinden, sobald dasselbe Gerät zurück ist</translation>
    </message>
    <message id="common.hntwaitingtoreconnect">
        <source>%1 failed. Reconnect is ticked: the connection starts again when %1 is back.</source>
        <translation>%1 ist ausgefallen. „Neu verbinden“ ist angehakt: Die Verbindung startet wieder, sobald %1 zurück ist.</translation>
    </message>
    <message id="common.rsreconnected">
        <source>reconnected</source>
        <translation>neu verbunden</translation>
    </message>
    <message id="common.titporthelp">
        <source>Cannot open %1</source>
        <translation>%1 kann nicht geöffnet werden</translation>
    </message>
    <message id="common.hntsendingpaused">
        <source>Sending paused: switching to another window and back stops the heartbeat and the control messages, so the gimbal no longer follows the controls. Press Connect to send again.</source>
        <translation>Senden angehalten: Der Wechsel zu einem anderen Fenster und zurück stoppt den Heartbeat und die Steuernachrichten, daher folgt der Gimbal den Reglern nicht mehr. Drücken Sie „Verbinden“, um wieder zu senden.</translation>
    </message>
    <message id="link_session.stsdevicenottakingdata">
        <source>The device is not taking data - check that it is powered and its cable, or disconnect</source>
        <translation>Das Gerät nimmt keine Daten an – prüfen Sie Stromversorgung und Kabel, oder trennen Sie die Verbindung</translation>
    </message>
    <message id="common.capsavesupportbundle">
        <source>Save support bundle…</source>
        <translation>Support-Paket speichern…</translation>
    </message>
    <message id="common.hntsavesupportbundle">
        <source>Save the program&apos;s version, the system, the settings, the serial ports, the last diagnostic messages and the recording in one file for the support engineer</source>
        <translation>Version des Programms, System, Einstellungen, serielle Schnittstellen, die letzten Diagnosemeldungen und die Aufzeichnung in einer Datei für den Support speichern</translation>
    </message>
    <message id="common.titsavesupportbundle">
        <source>Save support bundle</source>
        <translation>Support-Paket speichern</translation>
    </message>
    <message id="common.rssupportbundlesaved">
        <source>Support bundle saved: %1</source>
        <translation>Support-Paket gespeichert: %1</translation>
    </message>
    <message id="common.errsettingsnotstored">
        <source>Settings could not be stored in %1: %2. Changes will be lost when the program ends.</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden: %2. Änderungen gehen verloren, wenn das Programm endet.</translation>
    </message>
    <message id="common.rssettingsformat">
        <source>the file is not in the settings format</source>
        <translation>die Datei hat nicht das Format der Einstellungen</translation>
    </message>
    <message id="common.rssettingsnotwritten">
        <source>the file could not be written</source>
        <translation>die Datei konnte nicht geschrieben werden</translation>
    </message>
    <message id="replay.capopenrecording">
        <source>Open recording…</source>
        <translation>Aufzeichnung öffnen…</translation>
    </message>
    <message id="replay.hntopenrecording">
        <source>Play a recording (.tlog or CSV, of either tool) in this window as if its frames came from the port; no port is opened and nothing is sent (Ctrl+O; a file dropped on the window does the same)</source>
        <translation>Eine Aufzeichnung (.tlog oder CSV, von einem der beiden Programme) in diesem Fenster abspielen, als kämen ihre Frames vom Anschluss; kein Anschluss wird geöffnet und nichts gesendet (Strg+O; eine auf das Fenster gezogene Datei tut dasselbe)</translation>
    </message>
    <message id="replay.titopenrecording">
        <source>Open recording</source>
        <translation>Aufzeichnung öffnen</translation>
    </message>
    <message id="replay.rsreplay">
        <source>Replay: %1</source>
        <translation>Wiedergabe: %1</translation>
    </message>
    <message id="replay.hntplay">
        <source>Play the recording from where it stands</source>
        <translation>Die Aufzeichnung ab der aktuellen Stelle abspielen</translation>
    </message>
    <message id="replay.hntpause">
        <source>Pause the replay; the window keeps what it shows</source>
        <translation>Die Wiedergabe anhalten; das Fenster behält, was es zeigt</translation>
    </message>
    <message id="replay.hntreplayspeed">
        <source>How fast the recording plays against its own time; max plays as fast as the window can</source>
        <translation>Wie schnell die Aufzeichnung gegenüber ihrer eigenen Zeit abläuft; max spielt so schnell, wie das Fenster kann</translation>
    </message>
    <message id="replay.hntreplayposition">
        <source>Where the replay stands in the recording; drag or click to move there</source>
        <translation>Wo die Wiedergabe in der Aufzeichnung steht; ziehen oder klicken, um dorthin zu springen</translation>
    </message>
    <message id="replay.capstopreplay">
        <source>Stop replay</source>
        <translation>Wiedergabe beenden</translation>
    </message>
    <message id="replay.hntstopreplay">
        <source>End the replay and return to the live controls; what it showed stays until Connect</source>
        <translation>Die Wiedergabe beenden und zu den Live-Bedienelementen zurückkehren; das Gezeigte bleibt bis zum nächsten Verbinden</translation>
    </message>
    <message id="replay.errcannotopen">
        <source>Cannot open recording %1: %2. Check the file&apos;s name and that you may read it.</source>
        <translation>Aufzeichnung %1 lässt sich nicht öffnen: %2. Prüfen Sie den Dateinamen und ob Sie die Datei lesen dürfen.</translation>
    </message>
    <message id="replay.errnotafile">
        <source>%1 is not a file but a folder or a device. Open a .tlog or CSV recording.</source>
        <translation>%1 ist keine Datei, sondern ein Ordner oder ein Gerät. Öffnen Sie eine .tlog- oder CSV-Aufzeichnung.</translation>
    </message>
    <message id="replay.errempty">
        <source>%1 is empty. Open a recording that holds frames.</source>
        <translation>%1 ist leer. Öffnen Sie eine Aufzeichnung, die Frames enthält.</translation>
    </message>
    <message id="replay.errnotarecording">
        <source>%1 is neither a telemetry log (.tlog) nor a CSV recording of fcdemo or gimcal. Open a recording one of the tools saved.</source>
        <translation>%1 ist weder ein Telemetrie-Log (.tlog) noch eine CSV-Aufzeichnung von fcdemo oder gimcal. Öffnen Sie eine Aufzeichnung, die eines der Programme gespeichert hat.</translation>
    </message>
    <message id="replay.errdamaged">
        <source>%1 is damaged at byte %2; the frames before it were played. Seek back to look at them again, or ask for the recording once more.</source>
        <translation>%1 ist bei Byte %2 beschädigt; die Frames davor wurden abgespielt. Springen Sie zurück, um sie erneut anzusehen, oder fordern Sie die Aufzeichnung noch einmal an.</translation>
    </message>
    <message id="replay.errreadfailed">
        <source>Reading %1 failed: %2. The frames before were played; copy the file to a local disk and open it again.</source>
        <translation>Lesen von %1 fehlgeschlagen: %2. Die Frames davor wurden abgespielt; kopieren Sie die Datei auf ein lokales Laufwerk und öffnen Sie sie erneut.</translation>
    </message>
</context>
</TS>
