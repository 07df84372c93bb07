<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Seleccionar color</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Seleccionar un archivo</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Seleccione un filtro&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Error al leer los parámetros del filtro

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Sin parámetros&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Filtros disponibles (%1)</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>Renombrar favorito</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Eliminar favorito</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Duplicar favorito</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Añadir favorito</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Visible</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favoritos&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>¿Seguro que desea eliminar el siguiente favorito?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Seleccionar una carpeta</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>Entrada / Salida</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Capas de entrada</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Modo de salida</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Modo de vista previa</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Activa (predeterminado)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todas</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Activa e inferior</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Activa y superior</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Todas las visibles</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Todas las invisibles</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>Todas las visibles (decr.)</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>Todas las invisibles (decr.)</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>Todas (decr.)</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Reemplazar (predeterminado)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nueva(s) capa(s)</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nueva(s) capa(s) activa(s)</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nueva imagen</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1.ª salida (predeterminado)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2.ª salida</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3.ª salida</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4.ª salida</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1.ª -&gt; 2.ª salida</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1.ª -&gt; 3.ª salida</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1.ª -&gt; 4.ª salida</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Todas las salidas</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Requiere reiniciar)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Predeterminado del sistema (%1)</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>Interrumpir</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>Progreso del complemento FROV-Qt</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Procesando %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Actualizando filtros...</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 segundos</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Procesando %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Procesando %1]</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favoritos&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Buscar en la lista de filtros (%1)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Restablecer zoom</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Advertencia: la vista previa puede ser inexacta (se ha modificado el factor de zoom)</translation>
    </message>
</context>
</TS>
