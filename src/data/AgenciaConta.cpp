#include "data/AgenciaConta.h"

#include <algorithm>

namespace data {

QString agenciaOuConta(const QString& texto, int tamanho)
{
    QString t;
    for (QChar ch : texto)
        if (ch != u'-' && ch != u'.' && !ch.isSpace())
            t += ch.toUpper();
    if (t.isEmpty() || t.size() > tamanho)
        return {};
    // A branch's check character follows its four digits; an account's is its last character.
    const bool agencia = tamanho == kTamanhoAgenciaComDigito;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t.at(i);
        const bool digito = ch >= u'0' && ch <= u'9';
        if (!digito && !(i == t.size() - 1 && ch == u'X' && (!agencia || i == 4)))
            return {};
    }
    // A branch is four digits and, where the bank has one, its check character: never filled to
    // five, where "1234" would read as branch 0123 with check digit 4.
    if (agencia)
        return t.size() >= 4 ? t : t.rightJustified(4, u'0');
    return t.rightJustified(tamanho, u'0');
}

namespace {
namespace agenciaconta_impl {

QString comDigito(const QString& texto, int tamanho, bool tirarZeros)
{
    // Whole only: a shorter value is never filled here, where it would read as another number.
    const QString v = agenciaOuConta(texto, tamanho);
    const auto sinais = std::count_if(texto.begin(), texto.end(),
                                      [](QChar ch) { return ch == u'-' || ch == u'.' || ch.isSpace(); });
    if (v.isEmpty() || texto.size() - sinais != tamanho)
        return texto;
    QString numero = v.left(tamanho - 1);
    if (tirarZeros) {
        qsizetype i = 0;
        while (i < numero.size() - 1 && numero.at(i) == u'0')
            ++i;
        numero = numero.mid(i);
    }
    return numero + u'-' + v.right(1);
}

} // namespace agenciaconta_impl
} // namespace

QString agenciaComDigito(const QString& agencia) { return agenciaconta_impl::comDigito(agencia, 5, false); }

QString contaComDigito(const QString& conta) { return agenciaconta_impl::comDigito(conta, 12, true); }

} // namespace data

namespace data {

QString bancoTresDigitos(const QString& banco)
{
    const QString t = banco.trimmed();
    return t.isEmpty() ? t : t.rightJustified(3, u'0');
}

bool agenciaPedeDigito(const QString& banco)
{
    const QString b = bancoTresDigitos(banco);
    return b == kBancoBrasil || b == kBancoCaixa;
}

QChar agenciaDigitoBB(const QString& quatro)
{
    if (quatro.size() != 4)
        return {};
    static constexpr int pesos[] = {5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 4; ++i) {
        const QChar c = quatro.at(i);
        if (c < u'0' || c > u'9')
            return {};
        soma += (c.unicode() - u'0') * pesos[i];
    }
    const int digito = 11 - soma % 11;
    if (digito == 10)
        return u'X';
    if (digito == 11)
        return u'0';
    return QChar(u'0' + digito);
}

QString agenciaDigitada(const QString& texto)
{
    QString t;
    for (QChar ch : texto)
        if (ch != u'-' && ch != u'.' && !ch.isSpace())
            t += ch.toUpper();
    return t;
}

std::optional<QString> recusaAgencia(const QString& banco, const QString& agencia, const QString& campo)
{
    const QString t = agenciaDigitada(agencia);
    if (t.isEmpty() || t == QLatin1String("00000"))
        return std::nullopt;
    const QString b = bancoTresDigitos(banco);
    const QString nomeBanco = b == kBancoBrasil ? QStringLiteral("O Banco do Brasil")
                              : b == kBancoCaixa ? QStringLiteral("A Caixa")
                                                 : QStringLiteral("O banco");
    bool forma = t.size() <= 5;
    for (qsizetype i = 0; forma && i < t.size(); ++i) {
        const QChar c = t.at(i);
        forma = (c >= u'0' && c <= u'9') || (i == 4 && c == u'X');
    }
    if (!forma)
        return QStringLiteral("O campo \"%1\" tem \"%2\", que não é uma agência: a agência tem quatro algarismos e "
                              "o dígito (0 a 9, ou X) depois deles, digitados sem o hífen (1584-9 se digita 15849).")
            .arg(campo, agencia.trimmed());
    if (!agenciaPedeDigito(b))
        return std::nullopt;
    if (t.size() < 5)
        return QStringLiteral("O campo \"%1\" tem a agência \"%2\" sem o seu dígito. %3 pede a agência com o dígito, "
                              "como está no cartão ou no extrato da conta: os quatro algarismos e o dígito, sem o "
                              "hífen (a agência 1584-9 se digita 15849).")
            .arg(campo, agencia.trimmed(), nomeBanco);
    if (b == kBancoBrasil) {
        const QChar esperado = agenciaDigitoBB(t.left(4));
        if (t.at(4) != esperado)
            return QStringLiteral("O dígito da agência no campo \"%1\" não confere: a agência %2 do Banco do Brasil "
                                  "tem o dígito %3 (módulo 11), e foi digitado %4. Confira a agência no cartão ou no "
                                  "extrato da conta e digite-a com o seu dígito, sem o hífen.")
                .arg(campo, t.left(4), QString(esperado), t.mid(4, 1));
    }
    return std::nullopt;
}

std::optional<QString> recusaAgenciaGravada(const QString& banco, const QString& agencia, const QString& digito)
{
    const QString t = agenciaDigitada(agencia);
    const QString dv = digito.trimmed().toUpper();
    const bool registrada = t.size() == 5 && !dv.isEmpty() && t.right(1) == dv;
    const QString onde = QStringLiteral("Digite-a com o seu dígito no campo \"Agência\" do cadastro de Funcionários "
                                        "(Cadastros > Funcionários; 1584-9 se digita 15849) e gere o arquivo novamente.");
    if (t.size() == 5 && !registrada && t.startsWith(u'0') && t != QLatin1String("00000"))
        return QStringLiteral("a agência \"%1\" foi gravada quando o cadastro ainda completava a agência com zeros "
                              "à esquerda: pode ser a agência %2 com o dígito %3 ou a agência %4 sem o dígito, e o "
                              "arquivo levaria uma delas sem saber qual. %5")
            .arg(t, t.left(4), t.right(1), t.mid(1), onde);
    if (agenciaPedeDigito(banco) && !t.isEmpty() && t != QLatin1String("00000") && t.size() < 5)
        return QStringLiteral("a agência \"%1\" está sem o seu dígito, que o arquivo %2 leva. %3")
            .arg(t, bancoTresDigitos(banco) == kBancoBrasil ? QStringLiteral("do Banco do Brasil")
                                                              : QStringLiteral("da Caixa"),
                 onde);
    return std::nullopt;
}

} // namespace data

