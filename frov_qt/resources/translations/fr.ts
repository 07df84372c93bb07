<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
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
