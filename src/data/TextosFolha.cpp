#include "data/TextosFolha.h"

#include "data/CausasDesligamento.h"

namespace data {

QString notaAfastamento(const QString& codigo)
{
    static const char* const notas[][2] = {
        {"01", "SEM OBSERVAÇÃO"},
        {"02", "FÉRIAS"},
        {"03", "LICENÇA INSS"},
        {"04", "LICENÇA MATERNIDADE"},
        {"05", "LICENÇA TRATAMENTO"},
        {"06", "LICENÇA ACOMPANHAMENTO CÔNJUGE"},
        {"07", "LICENÇA DOENÇA EM FAMÍLIA"},
        {"08", "LICENÇA MÉDICA"},
        {"09", "LICENÇA SEM VENCIMENTO/REMUNERAÇÃO"},
        {"10", "LICENÇA INTERESSE PARTICULAR"},
        {"11", "LICENÇA PRÊMIO"},
        {"12", "LICENÇA MANDATO ELETIVO"},
        {"14", "AFASTAMENTO"},
        {"17", "LICENÇA REMUNERADA"},
        {"19", "SEM PROCESSAMENTO"},
    };
    const QString c = codigo.trimmed();
    for (const auto& n : notas)
        if (c == QLatin1String(n[0]))
            return QString::fromUtf8(n[1]);
    return {};
}

const QList<std::pair<int, QString>>& tiposBeneficio()
{
    static const QList<std::pair<int, QString>> tipos = [] {
        static const char* const nomes[] = {
            "Aposentadoria voluntária por tempo de contribuição",
            "Aposentadoria voluntária por tempo de idade",
            "Aposentadoria por invalidez com proventos integrais",
            "Aposentadoria por invalidez com proventos proporcionais",
            "Aposentadoria compulsória",
            "Aposentadoria especial",
            "Auxílio doença",
            "Licença maternidade",
            "Auxílio-reclusão",
        };
        QList<std::pair<int, QString>> l;
        for (int i = 0; i < 9; ++i)
            l.append({i + 1, QString::number(i + 1) + u'-' + QString::fromUtf8(nomes[i])});
        return l;
    }();
    return tipos;
}

QString textoTipoBeneficio(const QString& tipo)
{
    QString digitos = tipo;
    digitos.remove(u' ');
    bool ok = false;
    const int n = digitos.toInt(&ok);
    if (!ok)
        return {};
    for (const auto& [codigo, texto] : tiposBeneficio())
        if (codigo == n)
            return texto;
    return {};
}

QString textoMotivoDesligamento(const QString& codigo)
{
    const QString texto = textoCausaDesligamento(codigo);
    return texto.isEmpty() ? QString() : codigo.trimmed() + QStringLiteral(" - ") + texto;
}

QStringList linhasVinculos(const QList<std::pair<std::int64_t, QString>>& tipos)
{
    QStringList linhas;
    QString linha;
    int naLinha = 0;
    for (const auto& [codigo, nome] : tipos) {
        linha += u' ' + QString::number(codigo) + u'-' + nome.left(20).leftJustified(20, u' ');
        if (++naLinha == 3) {
            linhas << linha;
            linha.clear();
            naLinha = 0;
        }
    }
    if (naLinha > 0)
        linhas << linha;
    return linhas;
}

} // namespace data
