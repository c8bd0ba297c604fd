#include "UIntegracao.h"

#include "UIntegracaoEtapas.h"

#include "ArquivosIntegracao.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/OrdemBanco.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/system/ChavesEscritas.h"
#include "platform/system/OrdenacaoExterna.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace integration {

using namespace uintegracao_detalhe;

void ContextoIntegracao::aviso(const QString& texto, const QString& titulo) const
{
    if (mensagens)
        mensagens->show(titulo, texto, data::MessageSink::Icon::Warning);
}

QString competenciaOrdenavel(const QString& mmaaaa)
{
    const QString t = mmaaaa.trimmed();
    return t.size() == 6 ? t.mid(2, 4) + t.left(2) : QString();
}

void criarListaErros(ds::ClientDataset& erros)
{
    erros.close();
    erros.removeDeclaredFields();
    erros.addField(QStringLiteral("TIPO"), QStringLiteral("TIPO"), ds::FieldKind::Text, 30);
    erros.addField(QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO"), ds::FieldKind::Text, 500);
    erros.addField(QStringLiteral("COD_ARQUIVO"), QStringLiteral("COD_ARQUIVO"), ds::FieldKind::Text, 3);
    erros.createDataset();
}

void inserirErro(ds::ClientDataset& erros, const QString& tipo, const QString& descricao, const QString& codArquivo)
{
    erros.append();
    erros.fieldByName(QStringLiteral("TIPO")).setAsString(tipo.left(30));
    erros.fieldByName(QStringLiteral("DESCRICAO")).setAsString(descricao.left(500));
    erros.fieldByName(QStringLiteral("COD_ARQUIVO")).setAsString(codArquivo.left(3));
    erros.post();
}

// ------------------------------------------------------------ 480 to 560

void geraINTEGRAFOL560(const ContextoIntegracao& c, const QString& arquivo, const QString& ano, const QString&)
{
    const QDateTime agora = c.agora ? c.agora() : QDateTime::currentDateTime();
    const Params p = {{QStringLiteral("ANO"), ano},
                      {QStringLiteral("DATA"), agora.date()},
                      {QStringLiteral("HORA"), agora.time().toString(QStringLiteral("HH:mm:ss"))}};
    const std::int64_t n = c.tx().execute(
        QStringLiteral("update INTEGRAFOL560 set SEQUEXPOR = coalesce(SEQUEXPOR, -1) + 1, VERSAOFMT = '05', "
                       "EMPRFOPAG = 'Tembrix', PAGICODIGO = 'ASCII', DATAEXPOR = :DATA, HORAEXPOR = :HORA, "
                       "CONCLUIDO = 'OK' where EXERCICIO = :ANO"),
        p);
    if (n == 0)
        c.tx().execute(QStringLiteral("insert into INTEGRAFOL560 (EXERCICIO, VERSAOFMT, EMPRFOPAG, PAGICODIGO, DATAEXPOR, "
                                      "HORAEXPOR, SEQUEXPOR, CONCLUIDO) values (:ANO, '05', 'Tembrix', 'ASCII', :DATA, "
                                      ":HORA, 0, 'OK')"),
                       p);
    c.tx().commitRetaining();
    gravarRegistro(c.tx(), 560, arquivo, QStringLiteral("EXERCICIO = :ANO"), {{QStringLiteral("ANO"), ano}});
}

} // namespace integration
