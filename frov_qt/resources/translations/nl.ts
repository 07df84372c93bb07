<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Kleur kiezen</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Bestand kiezen</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Kies een filter&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Fout bij het lezen van de filterparameters

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Geen parameters&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Beschikbare filters (%1)</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>Favoriet hernoemen</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Favoriet verwijderen</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Favoriet klonen</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Favoriet toevoegen</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Zichtbaar</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favorieten&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Wilt u de volgende favoriet echt verwijderen?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Map kiezen</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>Invoer / Uitvoer</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Invoerlagen</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Uitvoermodus</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Voorbeeldmodus</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Geen</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Actief (standaard)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Actief en eronder</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Actief en erboven</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Alle zichtbare</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Alle onzichtbare</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>Alle zichtbare (aflopend)</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>Alle onzichtbare (aflopend)</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>Alle (aflopend)</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Ter plaatse (standaard)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nieuwe laag/lagen</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nieuwe actieve laag/lagen</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nieuwe afbeelding</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1e uitvoer (standaard)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2e uitvoer</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3e uitvoer</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4e uitvoer</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1e -&gt; 2e uitvoer</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1e -&gt; 3e uitvoer</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1e -&gt; 4e uitvoer</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Alle uitvoer</translation>
    </message>
</context>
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
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Update</source>
        <translation>Bijwerken</translation>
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
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favorieten&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>Zoeken</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Zoeken in de filterlijst (%1)</translation>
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
