<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Wybierz kolor</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Wybierz plik</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Wybierz filtr&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Błąd odczytu parametrów filtra

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Brak parametrów&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Dostępne filtry (%1)</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>Zmień nazwę ulubionego</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Usuń ulubiony</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Powiel ulubiony</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Dodaj ulubiony</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Widoczne</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Ulubione&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Czy na pewno usunąć następujący ulubiony filtr?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Wybierz folder</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>Wejście / Wyjście</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Warstwy wejściowe</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Tryb wyjścia</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Tryb podglądu</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Brak</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Aktywna (domyślnie)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Wszystkie</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Aktywna i poniżej</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Aktywna i powyżej</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Wszystkie widoczne</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Wszystkie niewidoczne</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>Wszystkie widoczne (malejąco)</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>Wszystkie niewidoczne (malejąco)</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>Wszystkie (malejąco)</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>W miejscu (domyślnie)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nowe warstwy</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nowe aktywne warstwy</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nowy obraz</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1. wyjście (domyślnie)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2. wyjście</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3. wyjście</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4. wyjście</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1. -&gt; 2. wyjście</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1. -&gt; 3. wyjście</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1. -&gt; 4. wyjście</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Wszystkie wyjścia</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Wymagane ponowne uruchomienie)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Domyślny systemu (%1)</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Update</source>
        <translation>Aktualizuj</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>Przerwij</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>Postęp wtyczki FROV-Qt</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Przetwarzanie %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Aktualizowanie filtrów...</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Przetwarzanie %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Przetwarzanie %1]</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Ulubione&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>Szukaj</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Szukaj na liście filtrów (%1)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>Pomniejsz</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Powiększ</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Resetuj powiększenie</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Ostrzeżenie: podgląd może być niedokładny (zmieniono współczynnik powiększenia)</translation>
    </message>
</context>
</TS>
