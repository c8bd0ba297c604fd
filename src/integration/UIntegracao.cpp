// The accounting exchange's routines live in one file per stage of the run,
// in the order it uses them (UIntegracao1DadosTcm.cpp to
// UIntegracao9Encerramento.cpp), with what several stages share in
// UIntegracaoEtapas.h. Here: what the run uses around them, the context's
// box, the error list and the exchange's competence order.

#include "UIntegracao.h"

#include "data/MessageSink.h"
#include "platform/dataset/ClientDataset.h"

namespace integration {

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

} // namespace integration
