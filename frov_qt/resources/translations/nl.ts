<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Herstart nodig)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Systeemstandaard (%1)</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>Afbreken</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>Voortgang van de FROV-Qt-plug-in</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Verwerken %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Filters bijwerken...</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 seconden</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Verwerken %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Verwerken %1]</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>Uitzoomen</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Inzoomen</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Zoom herstellen</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Waarschuwing: het voorbeeld kan onnauwkeurig zijn (de zoomfactor is gewijzigd)</translation>
    </message>
</context>
</TS>
