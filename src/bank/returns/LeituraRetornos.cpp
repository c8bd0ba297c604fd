#include "bank/returns/LeituraRetornos.h"

#include <array>
#include <limits>
#include <utility>

namespace bank::returns {

namespace {
namespace leitura_retornos_impl {

struct NomeModo
{
    ModoRetorno modo;
    const char* texto;
};

constexpr std::array<NomeModo, 12> kModos{{
    {ModoRetorno::PasepFopag, "PASEPFOPAG"},
    {ModoRetorno::Pasep, "PASEP"},
    {ModoRetorno::Abertura, "ABERTURA"},
    {ModoRetorno::PagamentoBB, "PAGAMENTOBB"},
    {ModoRetorno::PagamentoCX, "PAGAMENTOCX"},
    {ModoRetorno::ComVoce, "COMVOCE"},
    {ModoRetorno::DescAbs, "DESCABS"},
    {ModoRetorno::ConsigBB, "CONSIGBB"},
    {ModoRetorno::ConsigCEF, "CONSIGCEF"},
    {ModoRetorno::ConsigCruzSul, "CONSIGCRUZSUL"},
    {ModoRetorno::ImportaEveCsv, "IMPORTAEVECSV"},
    {ModoRetorno::AnaliseConsigBB, "ANALISECONSIGBB"},
}};

// Caixa's occurrence codes with the texts the listing has always shown, trailing blanks
// included. "AS" and "BC" have no entry: the bank's own table prints them inside "AR" and "BB".
constexpr std::pair<const char*, const char*> kOcorrenciasCaixa[] = {
    {"01", "Insuficiência de Fundos - Débito não efetuado "},
    {"02", "Crédito ou Débito Cancelado pelo Pagador/Credor "},
    {"03", "Débito Autorizado pela Agência - Efetuado "},
    {"HA", "Lote não aceito "},
    {"HB", "Inscrição da Empresa Inválida para o Contrato "},
    {"HC", "Convênio com a Empresa Inexistente/Inválido para o Contrato "},
    {"HD", "Agência/Conta Corrente da Empresa Inexistente/Inválido para o Contrato"},
    {"HE", "Tipo de Serviço Inválido para o Contrato "},
    {"HF", "Conta Corrente da Empresa com Saldo Insuficiente "},
    {"HG", "Lote de Serviço fora de Seqüência "},
    {"HH", "Lote de serviço inválido "},
    {"HI", "Número da remessa inválido "},
    {"HJ", "Arquivo sem HEADER "},
    {"HM", "Versão do arquivo inválido "},
    {"AA", "Controle inválido"},
    {"AB", "Tipo de operação inválido "},
    {"AC", "Tipo de serviço inválido "},
    {"AD", "Forma de Lançamento inválida "},
    {"AE", "Tipo/Número de inscrição inválido "},
    {"AF", "Código de convênio inválido "},
    {"AG", "Agência/Conta corrente/DV inválido "},
    {"AH", "Número seqüencial do registro no lote inválido "},
    {"AI", "Código de segmento de detalhe inválido "},
    {"AJ", "Tipo de movimento inválido "},
    {"AK", "Código da câmara de compensação do banco favorecido/depositário inválido "},
    {"AL", "Código do banco favorecido ou depositário inválido "},
    {"AM", "Agência mantenedora da conta corrente do favorecido inválida "},
    {"AN", "Conta Corrente / DV do favorecido inválido "},
    {"AO", "Nome do favorecido não informado "},
    {"AP", "Data de lançamento inválido "},
    {"AQ", "Tipo/quantidade de moeda inválida "},
    {"AR", "Valor do lançamento inválido AS = Aviso ao favorecido - identificação inválida "},
    {"AT", "Tipo/número de inscrição do favorecido inválido "},
    {"AU", "Logradouro do favorecido não informado "},
    {"AV", "Número do local do favorecido não informado "},
    {"AW", "Cidade do favorecido não informada "},
    {"AX", "CEP/complemento do favorecido inválido "},
    {"AY", "Sigla do Estado do Favorecido Inválido "},
    {"AZ", "Código/nome do banco depositário inválido "},
    {"BA", "Código/nome da agência depositária não informado "},
    {"BB", "Seu número inválido ‘BC’ = Nosso número inválido "},
    {"BD", "Inclusão efetuada com sucesso "},
    {"BE", "Alteração efetuada com sucesso "},
    {"BF", "Exclusão efetuada com sucesso "},
    {"BG", "Agência/conta impedida legalmente "},
    {"CA", "Código de barras - código do banco inválido "},
    {"CB", "Código de barras - código da moeda inválida "},
    {"CC", "Código de barras - dígito verificador geral inválido "},
    {"CD", "Código de barras - valor do título inválido "},
    {"CE", "Código de barras - campo livre inválido "},
    {"CF", "Valor do documento inválido "},
    {"CG", "Valor do abatimento inválido "},
    {"CH", "Valor do desconto inválido "},
    {"CI", "Valor de mora inválido "},
    {"CJ", "Valor da multa inválido "},
    {"CK", "Valor do IR inválido "},
    {"CL", "Valor do ISS inválido "},
    {"CM", "Valor do IOF inválido "},
    {"CN", "Valor de outras deduções inválido "},
    {"CO", "Valor de outros acréscimos inválido "},
    {"CP", "Valor do INSS inválido "},
    {"CQ", "Código de barras inválido "},
    {"TA", "Lote não aceito - totais de lote com diferença "},
    {"TB", "Lote sem trailler "},
    {"TC", "Lote de Arquivo sem trailler "},
    {"YA", "Título não encontrado"},
    {"YB", "Lote de Arquivo sem trailler "},
    {"YC", "Lote de Arquivo sem trailler "},
    {"YD", "Código de ocorrência inválido "},
    {"YE", "Complemento de ocorrência inválido "},
    {"YF", "Alegação já informada OBSERVAÇÃO: As ocorrências iniciadas com "},
    {"ZA", "tem caráter informativo para o cliente  OU Agência/conta do favorecido substituída "},
};

} // namespace leitura_retornos_impl
} // namespace

using namespace leitura_retornos_impl;

std::optional<ModoRetorno> modoDeTexto(const QString& texto)
{
    for (const NomeModo& m : kModos)
        if (texto == QLatin1String(m.texto))
            return m.modo;
    return std::nullopt;
}

QString textoDoModo(ModoRetorno modo)
{
    for (const NomeModo& m : kModos)
        if (m.modo == modo)
            return QString::fromLatin1(m.texto);
    return {};
}

// ------------------------------------------------------------------ payment return

namespace {
namespace leitura_retornos_impl {

// Bytes without the blanks around them, the ones a decoded text's trimming drops: the controls
// TAB to CR, the blank and the no-break blank.
QByteArrayView aparado(QByteArrayView t)
{
    const auto branco = [](char c) { return (c >= '\t' && c <= '\r') || c == ' ' || c == '\xA0'; };
    while (!t.isEmpty() && branco(t.front()))
        t = t.sliced(1);
    while (!t.isEmpty() && branco(t.back()))
        t.chop(1);
    return t;
}

// textfile::centsAmount over a line's bytes: blanks around, up to eighteen digits, within the
// money type.
std::optional<sys::Currency> centavos(QByteArrayView texto)
{
    const QByteArrayView t = aparado(texto);
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    qint64 n = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > std::numeric_limits<std::int64_t>::max() / 100)
        return std::nullopt;
    return sys::Currency::fromCents(n);
}

} // namespace leitura_retornos_impl
} // namespace

bool ehSegmentoA(const textfile::LineBytes& l)
{
    return l.raw(14, 1) == "A";
}

std::optional<SegmentoA> lerSegmentoA(const textfile::LineBytes& l, textfile::LineErrors& erros)
{
    if (!ehSegmentoA(l))
        return std::nullopt;
    const std::optional<sys::Currency> valor = centavos(l.raw(120, 15));
    if (!valor) {
        erros.add(l.number, QStringLiteral("valor do pagamento (posições 120 a 134) não é um número: \"%1\"")
                                .arg(l.field(120, 15)));
        return std::nullopt;
    }
    std::optional<SegmentoA> s(std::in_place);
    s->linha = l.number;
    s->valor = *valor;
    s->agencia = l.raw(24, 6);
    char conta[12];
    const QByteArrayView numero = l.raw(31, 11);
    const QByteArrayView digito = l.raw(42, 1);
    std::copy_n(numero.data(), numero.size(), conta);
    std::copy_n(digito.data(), digito.size(), conta + numero.size());
    s->conta = QByteArrayView(conta, numero.size() + digito.size());
    s->nome = l.raw(44, 30);
    char data[10];
    qsizetype n = 0;
    // "DD/MM/YYYY", the slashes there even when the line ends before the date.
    for (const auto& [inicio, largura] : {std::pair{94, 2}, std::pair{96, 2}, std::pair{98, 4}}) {
        if (inicio > 94)
            data[n++] = '/';
        const QByteArrayView parte = l.raw(inicio, largura);
        std::copy_n(parte.data(), parte.size(), data + n);
        n += parte.size();
    }
    s->data = QByteArrayView(data, n);
    s->ocorrencia = aparado(l.raw(231, 2));
    return s;
}

DesfechoPagamento desfechoPagamento(BancoPagamento banco, const QString& ocorrencia)
{
    if (banco == BancoPagamento::BancoDoBrasil) {
        if (ocorrencia == QLatin1String("00"))
            return {QStringLiteral("EFETUADO"), true};
        if (ocorrencia == QLatin1String("BD"))
            return {QStringLiteral("AGENDADO"), true};
        return {QStringLiteral("RECUSADO"), false};
    }
    if (ocorrencia == QLatin1String("00"))
        return {QStringLiteral("SIM"), true};
    for (const auto& [codigo, texto] : kOcorrenciasCaixa)
        if (ocorrencia == QLatin1String(codigo))
            // "BD" says the credit was taken in, as Banco do Brasil's "BD" does.
            return {QString::fromUtf8(texto), ocorrencia == QLatin1String("BD")};
    return {ocorrencia, false};
}

// ------------------------------------------------------------------ PASEP FOPAG answer

std::optional<LinhaFopag> lerLinhaFopag(const textfile::Line& l, textfile::LineErrors& erros)
{
    const QString indicador = l.field(86, 1);
    if (indicador != QLatin1String("1") && indicador != QLatin1String("0"))
        return std::nullopt;
    LinhaFopag f;
    f.linha = l.number;
    f.identificacao = l.field(23, 11);
    f.pis = l.field(34, 11);
    f.aceito = indicador == QLatin1String("1");
    if (f.aceito) {
        const std::optional<sys::Currency> valor = textfile::centsAmount(l.field(107, 11));
        if (!valor) {
            erros.add(l.number, QStringLiteral("valor (posições 107 a 117) não é um número: \"%1\"")
                                    .arg(l.field(107, 11)));
            return std::nullopt;
        }
        f.valor = *valor;
    }
    return f;
}

// ------------------------------------------------------------------ PASEP registration answer

std::optional<LinhaInscricaoPasep> lerInscricaoPasep(const textfile::Line& l)
{
    if (!l.text.startsWith(QLatin1String("25")))
        return std::nullopt;
    LinhaInscricaoPasep p;
    p.linha = l.number;
    p.nome = l.field(18, 30);
    p.cpf = l.field(68, 11);
    p.pis = l.field(79, 11);
    p.ocorrencia = l.field(90, 4);
    p.textoOcorrencia = l.field(94, 30);
    return p;
}

// ------------------------------------------------------------------ account-opening answer

std::optional<qint64> LinhaAbertura::numeroPessoa() const
{
    return textfile::wholeNumber(matricula);
}

std::optional<LinhaAbertura> lerLinhaAbertura(const textfile::Line& l)
{
    const QString matricula = l.field(88, 7);
    if (matricula.trimmed().isEmpty())
        return std::nullopt;
    LinhaAbertura a;
    a.linha = l.number;
    a.nome = l.field(28, 32);
    a.matricula = matricula;
    a.agencia = l.field(105, 5);
    a.conta = l.field(113, 11) + l.field(124, 1);
    a.ocCliente = l.field(125, 3);
    a.ocConta = l.field(128, 3);
    a.ocLimite = l.field(131, 3);
    return a;
}

} // namespace bank::returns
