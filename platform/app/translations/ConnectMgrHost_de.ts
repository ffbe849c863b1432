<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ConnectMgrHostDesktop</name>
    <message>
        <source>Connection Manager Settings</source>
        <translation>Verbindungsmanager-Einstellungen</translation>
    </message>
    <message>
        <source>Mobile Broadband Settings</source>
        <translation>Mobilfunk-Einstellungen</translation>
    </message>
    <message>
        <source>Choose how a USB mobile-broadband card connects</source>
        <translation>Festlegen, wie sich eine USB-Datenkarte für mobiles Breitband verbindet</translation>
    </message>
</context>
<context>
    <name>ConnectMgrHost</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>&amp;Pages</source>
        <translation>&amp;Seiten</translation>
    </message>
    <message>
        <source>The pages of the settings dialog</source>
        <translation>Die Seiten des Einstellungsdialogs</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>Ü&amp;bernehmen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Save the changes and close the dialog (Enter)</source>
        <translation>Änderungen speichern und den Dialog schließen (Eingabetaste)</translation>
    </message>
    <message>
        <source>Save the changes and keep the dialog open; enabled when something differs from the last save</source>
        <translation>Änderungen speichern, der Dialog bleibt offen; aktiv, wenn etwas vom zuletzt Gespeicherten abweicht</translation>
    </message>
    <message>
        <source>NetworkManager is not running; &quot;%1&quot; was not changed.</source>
        <translation>NetworkManager läuft nicht; „%1“ wurde nicht geändert.</translation>
    </message>
    <message>
        <source>NetworkManager did not answer in time for every connection; &quot;%1&quot; was not changed.</source>
        <translation>NetworkManager hat nicht rechtzeitig für jede Verbindung geantwortet; „%1“ wurde nicht geändert.</translation>
    </message>
    <message>
        <source>NetworkManager answered in an unexpected form about &quot;%1&quot; (%2); it was not changed.</source>
        <translation>NetworkManager hat zu „%1“ in unerwarteter Form geantwortet (%2); es wurde nicht geändert.</translation>
    </message>
    <message>
        <source>NetworkManager did not answer within 2 s about &quot;%1&quot;; the change may still take effect.</source>
        <translation>NetworkManager hat zu „%1“ nicht innerhalb von 2 s geantwortet; die Änderung kann trotzdem noch wirksam werden.</translation>
    </message>
    <message>
        <source>NetworkManager refused to make &quot;%1&quot; the default: %2</source>
        <translation>NetworkManager hat abgelehnt, „%1“ zum Standard zu machen: %2</translation>
    </message>
    <message>
        <source>NetworkManager refused to change the IP type of &quot;%1&quot;: %2</source>
        <translation>NetworkManager hat abgelehnt, den IP-Typ von „%1“ zu ändern: %2</translation>
    </message>
    <message>
        <source>NetworkManager did not answer within 2 s; the change may still take effect.</source>
        <translation>NetworkManager hat nicht innerhalb von 2 s geantwortet; die Änderung kann trotzdem noch wirksam werden.</translation>
    </message>
    <message>
        <source>NetworkManager is not running; the profiles and the connection state shown are its last answer, and no change can be made until it returns.</source>
        <translation>NetworkManager läuft nicht; die angezeigten Profile und der Verbindungszustand sind seine letzte Antwort, und bis er zurück ist, kann nichts geändert werden.</translation>
    </message>
    <message>
        <source>NetworkManager has answered for %1 of %2 connections so far; the profile list is incomplete.</source>
        <translation>NetworkManager hat bisher für %1 von %2 Verbindungen geantwortet; die Profilliste ist unvollständig.</translation>
    </message>
    <message>
        <source>NetworkManager answered in an unexpected form; that part is left out: %1</source>
        <translation>NetworkManager hat in unerwarteter Form geantwortet; dieser Teil wird weggelassen: %1</translation>
    </message>
    <message>
        <source>NetworkManager could not give a connection; it is left out: %1</source>
        <translation>NetworkManager konnte eine Verbindung nicht liefern; sie wird weggelassen: %1</translation>
    </message>
    <message>
        <source>NetworkManager sent more than the limits allow; that part is left out: %1</source>
        <translation>NetworkManager hat mehr gesendet, als die Grenzen erlauben; dieser Teil wird weggelassen: %1</translation>
    </message>
    <message>
        <source>NetworkManager lists more than %1 connections; the rest are left out.</source>
        <translation>NetworkManager führt mehr als %1 Verbindungen; der Rest wird weggelassen.</translation>
    </message>
    <message>
        <source>NetworkManager lists more than %1 active connections; the rest are left out.</source>
        <translation>NetworkManager führt mehr als %1 aktive Verbindungen; der Rest wird weggelassen.</translation>
    </message>
    <message>
        <source>NetworkManager did not answer within 2 s about &quot;%1&quot;; it was not changed.</source>
        <translation>NetworkManager hat zu „%1“ nicht innerhalb von 2 s geantwortet; es wurde nicht geändert.</translation>
    </message>
    <message>
        <source>Discard the changes since the last save and close the dialog (Escape)</source>
        <translation>Änderungen seit dem letzten Speichern verwerfen und den Dialog schließen (Esc)</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Connected - disconnect to change the connection settings</source>
        <translation>Verbunden - trennen Sie die Verbindung, um die Verbindungseinstellungen zu ändern</translation>
    </message>
    <message>
        <source>No data card - the connection type and IP type appear when a card is attached</source>
        <translation>Keine Datenkarte - Verbindungsart und IP-Typ erscheinen, sobald eine Karte angeschlossen ist</translation>
    </message>
    <message>
        <source>Device query failed - %1 returned %2; the page shows only what the card reported</source>
        <translation>Geräteabfrage fehlgeschlagen - %1 meldete %2; die Seite zeigt nur, was die Karte gemeldet hat</translation>
    </message>
    <message>
        <source>Connection manager (reference host)</source>
        <translation>Verbindungsmanager (Referenz-Host)</translation>
    </message>
    <message>
        <source>Module:</source>
        <translation>Modul:</translation>
    </message>
    <message>
        <source>Settings file:</source>
        <translation>Einstellungsdatei:</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>Not saved yet - the change is kept, and Apply saves it again</source>
        <translation>Noch nicht gespeichert - die Änderung bleibt erhalten, Übernehmen speichert sie erneut</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>The card is starting</source>
        <translation>Die Karte startet</translation>
    </message>
    <message>
        <source>The card needs its SIM PIN</source>
        <translation>Die Karte braucht die PIN ihrer SIM</translation>
    </message>
    <message>
        <source>The card needs its SIM PUK</source>
        <translation>Die Karte braucht die PUK ihrer SIM</translation>
    </message>
    <message>
        <source>The card failed: %1</source>
        <translation>Die Karte ist ausgefallen: %1</translation>
    </message>
    <message>
        <source>no SIM card</source>
        <translation>keine SIM-Karte</translation>
    </message>
    <message>
        <source>the SIM card cannot be used</source>
        <translation>die SIM-Karte ist nicht verwendbar</translation>
    </message>
    <message>
        <source>its capabilities are unknown</source>
        <translation>ihre Fähigkeiten sind unbekannt</translation>
    </message>
    <message>
        <source>the eSIM has no profile</source>
        <translation>die eSIM hat kein Profil</translation>
    </message>
    <message>
        <source>reason unknown</source>
        <translation>Grund unbekannt</translation>
    </message>
    <message>
        <source>ModemManager answered in an unexpected form - what could not be read is left out</source>
        <translation>ModemManager hat in unerwarteter Form geantwortet - was nicht lesbar war, bleibt weg</translation>
    </message>
    <message>
        <source>ModemManager sent more than the device library keeps - the rest is ignored</source>
        <translation>ModemManager hat mehr gesendet, als die Gerätebibliothek behält - der Rest wird ignoriert</translation>
    </message>
</context>
</TS>
