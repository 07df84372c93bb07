<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Farbe auswählen</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Datei auswählen</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Filter auswählen&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Fehler beim Lesen der Filterparameter

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Keine Parameter&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Verfügbare Filter (%1)</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>Favorit umbenennen</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Favorit entfernen</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Favorit duplizieren</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Favorit hinzufügen</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Sichtbar</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favoriten&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Möchten Sie den folgenden Favoriten wirklich entfernen?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Ordner auswählen</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>Eingabe / Ausgabe</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Eingabeebenen</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Ausgabemodus</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Vorschaumodus</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Aktive (Standard)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Aktive und darunter</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Aktive und darüber</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Alle sichtbaren</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Alle unsichtbaren</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>Alle sichtbaren (absteigend)</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>Alle unsichtbaren (absteigend)</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>Alle (absteigend)</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Ersetzen (Standard)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Neue Ebene(n)</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Neue aktive Ebene(n)</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Neues Bild</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1. Ausgabe (Standard)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2. Ausgabe</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3. Ausgabe</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4. Ausgabe</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1. -&gt; 2. Ausgabe</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1. -&gt; 3. Ausgabe</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1. -&gt; 4. Ausgabe</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Alle Ausgaben</translation>
    </message>
</context>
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
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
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
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favoriten&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>In der Filterliste suchen (%1)</translation>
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
