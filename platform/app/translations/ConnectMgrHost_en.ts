<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ConnectMgrHostDesktop</name>
    <message>
        <source>Connection Manager Settings</source>
        <translation>Connection Manager Settings</translation>
    </message>
    <message>
        <source>Mobile Broadband Settings</source>
        <translation>Mobile Broadband Settings</translation>
    </message>
    <message>
        <source>Choose how a USB mobile-broadband card connects</source>
        <translation>Choose how a USB mobile-broadband card connects</translation>
    </message>
</context>
<context>
    <name>ConnectMgrHost</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>&amp;Pages</source>
        <translation>&amp;Pages</translation>
    </message>
    <message>
        <source>The pages of the settings dialog</source>
        <translation>The pages of the settings dialog</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Save the changes and close the dialog (Enter)</source>
        <translation>Save the changes and close the dialog (Enter)</translation>
    </message>
    <message>
        <source>Save the changes and keep the dialog open; enabled when something differs from the last save</source>
        <translation>Save the changes and keep the dialog open; enabled when something differs from the last save</translation>
    </message>
    <message>
        <source>NetworkManager is not running; &quot;%1&quot; was not changed.</source>
        <translation>NetworkManager is not running; &quot;%1&quot; was not changed.</translation>
    </message>
    <message>
        <source>NetworkManager did not answer in time for every connection; &quot;%1&quot; was not changed.</source>
        <translation>NetworkManager did not answer in time for every connection; &quot;%1&quot; was not changed.</translation>
    </message>
    <message>
        <source>NetworkManager answered in an unexpected form about &quot;%1&quot; (%2); it was not changed.</source>
        <translation>NetworkManager answered in an unexpected form about &quot;%1&quot; (%2); it was not changed.</translation>
    </message>
    <message>
        <source>NetworkManager did not answer within 2 s about &quot;%1&quot;; the change may still take effect.</source>
        <translation>NetworkManager did not answer within 2 s about &quot;%1&quot;; the change may still take effect.</translation>
    </message>
    <message>
        <source>NetworkManager refused to make &quot;%1&quot; the default: %2</source>
        <translation>NetworkManager refused to make &quot;%1&quot; the default: %2</translation>
    </message>
    <message>
        <source>NetworkManager refused to change the IP type of &quot;%1&quot;: %2</source>
        <translation>NetworkManager refused to change the IP type of &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>NetworkManager did not answer within 2 s; the change may still take effect.</source>
        <translation>NetworkManager did not answer within 2 s; the change may still take effect.</translation>
    </message>
    <message>
        <source>NetworkManager is not running; the profiles and the connection state shown are its last answer, and no change can be made until it returns.</source>
        <translation>NetworkManager is not running; the profiles and the connection state shown are its last answer, and no change can be made until it returns.</translation>
    </message>
    <message>
        <source>NetworkManager has answered for %1 of %2 connections so far; the profile list is incomplete.</source>
        <translation>NetworkManager has answered for %1 of %2 connections so far; the profile list is incomplete.</translation>
    </message>
    <message>
        <source>NetworkManager answered in an unexpected form; that part is left out: %1</source>
        <translation>NetworkManager answered in an unexpected form; that part is left out: %1</translation>
    </message>
    <message>
        <source>NetworkManager could not give a connection; it is left out: %1</source>
        <translation>NetworkManager could not give a connection; it is left out: %1</translation>
    </message>
    <message>
        <source>NetworkManager sent more than the limits allow; that part is left out: %1</source>
        <translation>NetworkManager sent more than the limits allow; that part is left out: %1</translation>
    </message>
    <message>
        <source>NetworkManager lists more than %1 connections; the rest are left out.</source>
        <translation>NetworkManager lists more than %1 connections; the rest are left out.</translation>
    </message>
    <message>
        <source>NetworkManager lists more than %1 active connections; the rest are left out.</source>
        <translation>NetworkManager lists more than %1 active connections; the rest are left out.</translation>
    </message>
    <message>
        <source>NetworkManager did not answer within 2 s about &quot;%1&quot;; it was not changed.</source>
        <translation>NetworkManager did not answer within 2 s about &quot;%1&quot;; it was not changed.</translation>
    </message>
    <message>
        <source>Discard the changes since the last save and close the dialog (Escape)</source>
        <translation>Discard the changes since the last save and close the dialog (Escape)</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Connected - disconnect to change the connection settings</source>
        <translation>Connected - disconnect to change the connection settings</translation>
    </message>
    <message>
        <source>No data card - the connection type and IP type appear when a card is attached</source>
        <translation>No data card - the connection type and IP type appear when a card is attached</translation>
    </message>
    <message>
        <source>Device query failed - %1 returned %2; the page shows only what the card reported</source>
        <translation>Device query failed - %1 returned %2; the page shows only what the card reported</translation>
    </message>
    <message>
        <source>Connection manager (reference host)</source>
        <translation>Connection manager (reference host)</translation>
    </message>
    <message>
        <source>Module:</source>
        <translation>Module:</translation>
    </message>
    <message>
        <source>Settings file:</source>
        <translation>Settings file:</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Not saved yet - the change is kept, and Apply saves it again</source>
        <translation>Not saved yet - the change is kept, and Apply saves it again</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>The card is starting</source>
        <translation>The card is starting</translation>
    </message>
    <message>
        <source>The card needs its SIM PIN</source>
        <translation>The card needs its SIM PIN</translation>
    </message>
    <message>
        <source>The card needs its SIM PUK</source>
        <translation>The card needs its SIM PUK</translation>
    </message>
    <message>
        <source>The card failed: %1</source>
        <translation>The card failed: %1</translation>
    </message>
    <message>
        <source>no SIM card</source>
        <translation>no SIM card</translation>
    </message>
    <message>
        <source>the SIM card cannot be used</source>
        <translation>the SIM card cannot be used</translation>
    </message>
    <message>
        <source>its capabilities are unknown</source>
        <translation>its capabilities are unknown</translation>
    </message>
    <message>
        <source>the eSIM has no profile</source>
        <translation>the eSIM has no profile</translation>
    </message>
    <message>
        <source>reason unknown</source>
        <translation>reason unknown</translation>
    </message>
    <message>
        <source>ModemManager answered in an unexpected form - what could not be read is left out</source>
        <translation>ModemManager answered in an unexpected form - what could not be read is left out</translation>
    </message>
    <message>
        <source>ModemManager sent more than the device library keeps - the rest is ignored</source>
        <translation>ModemManager sent more than the device library keeps - the rest is ignored</translation>
    </message>
</context>
</TS>
