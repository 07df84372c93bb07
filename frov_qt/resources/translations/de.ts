<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Neustart erforderlich)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Systemstandard (%1)</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>Fortschritt des FROV-Qt-Plug-ins</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Verarbeitung %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Filter werden aktualisiert...</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Verarbeitung %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Verarbeitung %1]</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Zoom zurücksetzen</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Warnung: Die Vorschau kann ungenau sein (Zoomfaktor wurde geändert)</translation>
    </message>
</context>
</TS>
