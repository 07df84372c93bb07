<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Choisir une couleur</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Choisir un fichier</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Choisissez un filtre&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Erreur de lecture des paramètres du filtre

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Aucun paramètre&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Filtres disponibles (%1)</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>Renommer le favori</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Supprimer le favori</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Dupliquer le favori</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Ajouter un favori</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Visible</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favoris&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Voulez-vous vraiment supprimer le favori suivant ?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Choisir un dossier</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>Entrée / Sortie</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Calques d'entrée</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Mode de sortie</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Mode d'aperçu</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Actif (par défaut)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tous</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Actif et en dessous</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Actif et au-dessus</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Tous les visibles</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Tous les invisibles</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>Tous les visibles (décr.)</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>Tous les invisibles (décr.)</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>Tous (décr.)</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Sur place (par défaut)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nouveau(x) calque(s)</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nouveau(x) calque(s) actif(s)</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nouvelle image</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1re sortie (par défaut)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2e sortie</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3e sortie</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4e sortie</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1re -&gt; 2e sortie</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1re -&gt; 3e sortie</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1re -&gt; 4e sortie</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Toutes les sorties</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Redémarrage nécessaire)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Langue du système (%1)</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Update</source>
        <translation>Mettre à jour</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>Interrompre</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>Progression du greffon FROV-Qt</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Traitement %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Mise à jour des filtres...</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 secondes</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Traitement %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Traitement %1]</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favoris&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Rechercher dans la liste des filtres (%1)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Réinitialiser le zoom</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Attention : l'aperçu peut être inexact (le facteur de zoom a été modifié)</translation>
    </message>
</context>
</TS>
