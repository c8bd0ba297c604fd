#include "integration/UGeradorRH.h"

namespace integration {

namespace portal {

namespace {

// Day, month and year as "dd", "MM" and "yyyy" with `separador` between them (none when
// null), written by hand: the locale's formatter parses its pattern on every call. Years
// outside 1 to 9999 go through it.
QString diaMesAno(const QDate& d, QChar separador, const QString& formato)
{
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    if (ano < 1 || ano > 9999)
        return d.toString(formato);
    QString r;
    r.reserve(10);
    const auto dois = [&r](int n) {
        r += QChar(u'0' + n / 10);
        r += QChar(u'0' + n % 10);
    };
    dois(dia);
    if (!separador.isNull())
        r += separador;
    dois(mes);
    if (!separador.isNull())
        r += separador;
    dois(ano / 100);
    dois(ano % 100);
    return r;
}

} // namespace

QString data(const QDate& d)
{
    return d.isValid() ? diaMesAno(d, QChar(), QStringLiteral("ddMMyyyy")) : QStringLiteral("30121899");
}

QString dataTexto(const QDate& d)
{
    return d.isValid() ? diaMesAno(d, u'/', QStringLiteral("dd/MM/yyyy")) : QString();
}

namespace {

// A number's text built in place: the sign, the integer's digits, then the decimals after a
// comma without their trailing zeros (no comma when none is left).
class Numero
{
public:
    void sinal() { m_c[m_n++] = u'-'; }
    void inteiro(std::int64_t v)
    {
        char16_t d[20];
        int k = 0;
        do {
            d[k++] = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (k > 0)
            m_c[m_n++] = d[--k];
    }
    void decimais(int v, int casas)
    {
        char16_t d[4];
        for (int i = casas - 1; i >= 0; --i, v /= 10)
            d[i] = char16_t(u'0' + v % 10);
        while (casas > 0 && d[casas - 1] == u'0')
            --casas;
        if (casas == 0)
            return;
        m_c[m_n++] = u',';
        for (int i = 0; i < casas; ++i)
            m_c[m_n++] = d[i];
    }
    QString texto() const { return QString(reinterpret_cast<const QChar*>(m_c), m_n); }

private:
    char16_t m_c[32];
    int m_n = 0;
};

} // namespace

QString valor(sys::Currency v)
{
    const bool negativo = v.raw() < 0;
    const std::int64_t abs = negativo ? -v.raw() : v.raw();
    const std::int64_t centavos = (abs + 50) / 100; // half away from zero
    const std::int64_t inteiro = centavos / 100;
    const int decimais = int(centavos % 100);
    if (inteiro == 0 && decimais == 0)
        return {};
    Numero r;
    if (negativo)
        r.sinal();
    if (inteiro != 0)
        r.inteiro(inteiro);
    r.decimais(decimais, 2);
    return r.texto();
}

QString numero(sys::Currency v)
{
    static_assert(sys::Currency::Scale == 10000, "four decimal places");
    const bool negativo = v.raw() < 0;
    const std::int64_t abs = negativo ? -v.raw() : v.raw();
    Numero r;
    if (negativo)
        r.sinal();
    r.inteiro(abs / sys::Currency::Scale);
    r.decimais(int(abs % sys::Currency::Scale), 4);
    return r.texto();
}

QString indicadorVinculo(const std::optional<QString>& tr)
{
    if (!tr)
        return QStringLiteral("9");
    const QString& t = *tr;
    if (t == u"J")
        return QStringLiteral("3");
    if (t == u"M" || t == u"E" || t == u"S")
        return QStringLiteral("5");
    if (t == u"L")
        return QStringLiteral("7");
    if (t == u"V  ")
        return QStringLiteral("6");
    return QStringLiteral("9"); // "H", "I", "P" and every other value
}

QString tipoAto(const std::optional<QString>& tipo)
{
    if (!tipo)
        return QStringLiteral("9");
    if (*tipo == u"A")
        return QStringLiteral("1");
    if (*tipo == u"D")
        return QStringLiteral("2");
    if (*tipo == u"P")
        return QStringLiteral("3");
    if (*tipo == u"C")
        return QStringLiteral("4");
    return QStringLiteral("9");
}

QString escolaridade(const QString& g)
{
    static const char* const textos[] = {"Analfabeto",
        "Ensino Infantil Incompleto",
        "Ensino Fundamental Incompleto até 4º Série",
        "Ensino Fundamental Incompleto até 8º Série",
        "Ensino Fundamental",
        "Ensino Médio Incompleto",
        "Ensino Médio",
        "Superior Incompleto",
        "Superior Completo",
        "Mestrado Completo",
        "Doutorado Completo"};
    if (g.size() != 2 || !g.at(0).isDigit() || !g.at(1).isDigit())
        return {};
    const int n = g.toInt();
    return n >= 1 && n <= 11 ? QString::fromUtf8(textos[n - 1]) : QString();
}

} // namespace portal

QString TGeradorPortalRH::Pipe(const QString& texto)
{
    QString t = texto;
    t.replace(u'|', u' ');
    return u'|' + t;
}

QString TGeradorPortalRH::linha(const QString& codigo, const QStringList& campos)
{
    // Built in one buffer of the line's size: each field as Pipe gives it (a "|" inside it
    // written as a blank), copied character by character in one pass.
    qsizetype tamanho = codigo.size();
    for (const QString& c : campos)
        tamanho += 1 + c.size();
    QString r(tamanho, Qt::Uninitialized);
    char16_t* saida = reinterpret_cast<char16_t*>(r.data());
    const auto copiar = [&saida](const QString& texto, bool semBarras) {
        const char16_t* e = reinterpret_cast<const char16_t*>(texto.constData());
        for (qsizetype i = 0, n = texto.size(); i < n; ++i) {
            const char16_t ch = e[i];
            *saida++ = semBarras && ch == u'|' ? u' ' : ch;
        }
    };
    copiar(codigo, false);
    for (const QString& c : campos) {
        *saida++ = u'|';
        copiar(c, true);
    }
    return r;
}

void TGeradorPortalRH::setReg0000(const Dados0000& r)
{
    m_0000 = QStringList {r.razaoSocial, r.cnpj, {}, {}, {}, r.uf, {}, r.codIbge, {}, {}, QStringLiteral("0"),
        portal::data(r.inicio), portal::data(r.fim), QStringLiteral("003"), QStringLiteral("1"), QStringLiteral("2"),
        QStringLiteral("3.0")};
}

void TGeradorPortalRH::setReg0001(const QString& indicador) { m_0001 = {indicador}; }
void TGeradorPortalRH::setReg0990(int linhas) { m_0990 = {QString::number(linhas)}; }
void TGeradorPortalRH::setRegK001(const QString& indicador) { m_K001 = {indicador}; }

void TGeradorPortalRH::setRegK050(const DadosK050& r)
{
    const bool desligValido
        = r.desligamento.isValid() && !(r.admissao.isValid() && r.desligamento < r.admissao);
    m_K050 = QStringList {r.cnpj, portal::data(r.inclusao), r.matricula, r.cpf, r.pisPasep, r.categoria, r.nome,
        portal::data(r.nascimento), portal::data(r.admissao), desligValido ? portal::data(r.desligamento) : QString(),
        portal::indicadorVinculo(r.trServPublico), portal::tipoAto(r.tipoExped), r.numExped, portal::data(r.dataExped),
        r.vinculo, r.rg, r.pai, r.mae, r.naturalidade, r.sexo, r.estadoCivil, r.nacionalidade, r.rua, r.nrua, r.bairro,
        r.cidade, portal::escolaridade(r.grauInstrucao), portal::data(r.emissaoRg), r.orgEmissor, r.pisPasep,
        portal::data(r.cadastroPasep), r.tituloEleitor, r.zona, r.secao, r.ctps, r.serieCtps, r.ufCtps, QString(),
        r.telefone1, r.telefone2, r.conjuge, r.cpfConjuge, portal::dataTexto(r.nascimentoConjuge)};
}

void TGeradorPortalRH::setRegK051(const QString& nome, const QDate& nascimento, const QString& cpfServidor)
{
    m_K051 = {nome, portal::dataTexto(nascimento), cpfServidor};
}

void TGeradorPortalRH::setRegK060(const QStringList& colunas) { m_K060 = colunas; }

void TGeradorPortalRH::setRegK070(const QString& codigo, const QString& nome, const QString& salarioBase,
                                  const QString& cbo)
{
    m_K070 = {codigo, nome, salarioBase, cbo};
}

void TGeradorPortalRH::setRegK080(const QString& codigo, const QString& nome) { m_K080 = {codigo, nome}; }

void TGeradorPortalRH::setRegK090(const QString& codigo, const QString& ref, const QString& classe)
{
    m_K090 = {codigo, ref, classe};
}

void TGeradorPortalRH::setRegK100(const QDate& inclusao, const QString& orgao, const QString& cnpj,
                                  const QString& nome)
{
    m_K100 = {portal::data(inclusao), orgao, cnpj, nome, QString()};
}

void TGeradorPortalRH::setRegK110(const QString& unidade, const QString& orgao, const QString& nome)
{
    m_K110 = {unidade, orgao, nome};
}

void TGeradorPortalRH::setRegK120(const QString& orgao, const QString& unidade, const QString& setor,
                                  const QString& nome)
{
    m_K120 = {orgao, unidade, setor, nome};
}

void TGeradorPortalRH::setRegK150(const QString& cnpj, const QDate& inclusao, const QString& codigo,
                                  const QString& nome, QChar tipo)
{
    m_K150 = {cnpj, portal::data(inclusao), codigo, nome, tipo == u'+' ? QStringLiteral("P") : QStringLiteral("D")};
}

void TGeradorPortalRH::setRegK250(const DadosK250& r)
{
    auto base = [](sys::Currency v) { return v > sys::Currency() ? portal::valor(v) : QStringLiteral("0"); };
    m_K250 = QStringList {r.cnpj, r.tipoFolha, r.tipoDecimo, r.orgao, r.unidOrc, r.setor, r.matricula, r.competencia,
        portal::data(r.pagamento), r.cbo, r.ocorrencia, r.cargo, r.nomeCargo, r.vinculo, r.nomeVinculo, r.banco,
        r.agencia, r.conta, QString::number(r.depIr), QString::number(r.depSf), base(r.baseIr), base(r.baseInss),
        base(r.basePm), base(r.baseFgts), base(r.salarioBase), r.funcao, r.nivel, r.horas};
}

void TGeradorPortalRH::setRegK300(const DadosK300& r)
{
    m_K300 = {r.cnpj, r.tipoFolha, r.orgao, r.matricula, r.competencia, r.evento, portal::valor(r.valor), r.tipoProv,
        r.indIr, r.indInss, r.referencia};
}

void TGeradorPortalRH::setRegK990(int linhas) { m_K990 = {QString::number(linhas)}; }
void TGeradorPortalRH::setReg9001(const QString& indicador) { m_9001 = {indicador}; }

void TGeradorPortalRH::setReg9900(const QString& registro, int quantidade)
{
    m_9900 = {registro, QString::number(quantidade)};
}

void TGeradorPortalRH::setReg9990(int linhas) { m_9990 = {QString::number(linhas)}; }
void TGeradorPortalRH::setReg9999(int linhas) { m_9999 = {QString::number(linhas)}; }

std::vector<std::pair<QString, int>> lista9900(const Contagens9900& c)
{
    return {{QStringLiteral("0000"), 1}, {QStringLiteral("0001"), 1}, {QStringLiteral("I001"), 1},
        {QStringLiteral("I990"), 1}, {QStringLiteral("0050"), 1}, {QStringLiteral("0100"), 1},
        {QStringLiteral("0990"), 1}, {QStringLiteral("K001"), 1}, {QStringLiteral("K050"), c.k050},
        {QStringLiteral("K100"), c.k100}, {QStringLiteral("K150"), c.k150}, {QStringLiteral("K250"), c.k250},
        {QStringLiteral("K300"), c.k300}, {QStringLiteral("K990"), 1}, {QStringLiteral("L001"), 1},
        {QStringLiteral("L990"), 1}, {QStringLiteral("9001"), 1}, {QStringLiteral("9900"), 20},
        {QStringLiteral("9990"), 1}, {QStringLiteral("9999"), 1}};
}

} // namespace integration
