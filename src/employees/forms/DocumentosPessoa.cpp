#include "employees/forms/DocumentosPessoa.h"

#include "data/FuncaoGeral.h"
#include "data/MessageSink.h"
#include "employees/CadastroFuncionario.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

namespace employees::forms {

bool DocumentoVerificado(const QString& field)
{
    return field == QLatin1String("CPF") || field == QLatin1String("CPFCONJUGE") || field == QLatin1String("PIS_PASEP")
        || field == QLatin1String("T_ELEITOR");
}

bool VerificarDocumentoAoSair(ds::Dataset& pessoa, const QString& field, data::MessageSink& mensagens)
{
    ds::Field& f = pessoa.fieldByName(field);
    const QString valor = f.asString().trimmed();
    std::optional<QString> aviso;
    if (field == QLatin1String("CPF") || field == QLatin1String("CPFCONJUGE")) {
        aviso = VerificarCpf(valor);
    } else if (field == QLatin1String("PIS_PASEP")) {
        const QString gravado = PisGravado(valor);
        if (gravado != f.asString())
            f.setAsString(gravado);
        aviso = VerificarPis(gravado);
    } else if (field == QLatin1String("T_ELEITOR")) {
        // Against the nationality's code; it shows its own message.
        const QString nacionalidade = pessoa.fieldByName(QStringLiteral("NACIONALIDADE")).asString().trimmed();
        return valor.isEmpty() || FuncaoGeral::ValidaTituloEleitor(valor, nacionalidade.left(1), &mensagens);
    }
    if (!aviso)
        return true;
    mensagens.show(data::kAppTitle, *aviso, data::MessageSink::Icon::Warning);
    return false;
}

} // namespace employees::forms
