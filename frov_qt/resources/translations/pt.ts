<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Selecionar cor</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Selecionar um arquivo</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Selecione um filtro&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Erro ao ler os parâmetros do filtro

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Sem parâmetros&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Filtros disponíveis (%1)</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>Renomear favorito</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Remover favorito</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Duplicar favorito</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Adicionar favorito</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Visível</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favoritos&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Deseja mesmo remover o seguinte favorito?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Selecionar uma pasta</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>Entrada / Saída</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Camadas de entrada</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Modo de saída</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Modo de pré-visualização</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhuma</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Ativa (padrão)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todas</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Ativa e abaixo</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Ativa e acima</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Todas as visíveis</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Todas as invisíveis</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>Todas as visíveis (decr.)</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>Todas as invisíveis (decr.)</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>Todas (decr.)</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Substituir (padrão)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Nova(s) camada(s)</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Nova(s) camada(s) ativa(s)</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Nova imagem</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1ª saída (padrão)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2ª saída</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3ª saída</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4ª saída</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1ª -&gt; 2ª saída</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1ª -&gt; 3ª saída</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1ª -&gt; 4ª saída</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Todas as saídas</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Reinício necessário)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Padrão do sistema (%1)</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Update</source>
        <translation>Atualizar</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>Interromper</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>Progresso do plug-in FROV-Qt</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Processando %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Atualizando os filtros...</translation>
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
        <translation>[Processando %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Processando %1]</translation>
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
        <translation>Pesquisar</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Pesquisar na lista de filtros (%1)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>Reduzir</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Repor o zoom</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Aviso: a pré-visualização pode ser imprecisa (o fator de zoom foi alterado)</translation>
    </message>
</context>
</TS>
