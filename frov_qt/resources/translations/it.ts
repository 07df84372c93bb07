<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Seleziona colore</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Seleziona un file</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Seleziona un filtro&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Errore nella lettura dei parametri del filtro

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Nessun parametro&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Filtri disponibili (%1)</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>Rinomina preferito</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Rimuovi preferito</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Duplica preferito</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Aggiungi preferito</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Visibile</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Preferiti&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Vuoi davvero rimuovere il seguente preferito?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Seleziona una cartella</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>Ingresso / Uscita</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Livelli in ingresso</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Modalità di uscita</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Modalità di anteprima</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuno</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Attivo (predefinito)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tutti</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Attivo e sottostante</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Attivo e soprastante</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Tutti i visibili</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Tutti gli invisibili</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>Tutti i visibili (decr.)</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>Tutti gli invisibili (decr.)</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>Tutti (decr.)</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Sostituisci (predefinito)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nuovo/i livello/i</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nuovo/i livello/i attivo/i</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nuova immagine</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1ª uscita (predefinita)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2ª uscita</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3ª uscita</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4ª uscita</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1ª -&gt; 2ª uscita</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1ª -&gt; 3ª uscita</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1ª -&gt; 4ª uscita</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Tutte le uscite</translation>
    </message>
</context>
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
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Update</source>
        <translation>Aggiorna</translation>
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
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Preferiti&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Cerca nell'elenco dei filtri (%1)</translation>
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
