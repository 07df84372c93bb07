<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Riavvio necessario)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Predefinita di sistema (%1)</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>Interrompi</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>Avanzamento del plug-in FROV-Qt</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Elaborazione %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Aggiornamento dei filtri...</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 secondi</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Elaborazione %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Elaborazione %1]</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Reimposta zoom</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Attenzione: l'anteprima potrebbe essere imprecisa (il fattore di zoom è stato modificato)</translation>
    </message>
</context>
</TS>
