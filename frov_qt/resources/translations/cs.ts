<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Vybrat barvu</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Vybrat soubor</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Vyberte filtr&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Chyba při čtení parametrů filtru

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Žádné parametry&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Dostupné filtry (%1)</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>Přejmenovat oblíbený</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Odebrat oblíbený</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Duplikovat oblíbený</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Přidat oblíbený</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Viditelné</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Oblíbené&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Opravdu chcete odebrat následující oblíbený filtr?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Vybrat složku</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>Vstup / Výstup</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Vstupní vrstvy</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Režim výstupu</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Režim náhledu</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Žádná</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Aktivní (výchozí)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Všechny</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Aktivní a pod ní</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Aktivní a nad ní</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Všechny viditelné</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Všechny neviditelné</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>Všechny viditelné (sestupně)</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>Všechny neviditelné (sestupně)</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>Všechny (sestupně)</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Na místě (výchozí)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nové vrstvy</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nové aktivní vrstvy</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nový obrázek</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1. výstup (výchozí)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2. výstup</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3. výstup</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4. výstup</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1. -&gt; 2. výstup</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1. -&gt; 3. výstup</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1. -&gt; 4. výstup</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Všechny výstupy</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Vyžadován restart)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Výchozí systémový (%1)</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Update</source>
        <translation>Aktualizovat</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>Přerušit</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>Průběh zásuvného modulu FROV-Qt</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Zpracování %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Aktualizace filtrů...</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 sekund</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Zpracování %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Zpracování %1]</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Oblíbené&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>Hledat</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Hledat v seznamu filtrů (%1)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>Oddálit</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Přiblížit</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Obnovit přiblížení</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Varování: Náhled může být nepřesný (přiblížení bylo změněno)</translation>
    </message>
</context>
</TS>
