/*
 * Turns the values of a SEFIP declaration into the file's fixed-width lines of 360 characters, or
 * into the messages that refuse them. The setters store the values, folding or deriving some on
 * the way; a record method then tests its rules, blanks or corrects fields that do not apply, and
 * returns either the line or its messages. The flags tell the two apart. Records 30 and 32 can
 * also come back empty when they do not apply. The stored values are shared and corrected in
 * place, so order counts: competence before collection data, company codes before record 00,
 * record 10 before record 12, and a worker before its records 30 and 32.
 */
#include "federal/SefipRegistros.h"

#include "data/CidadeArquivo.h"
#include "data/CollateBr.h"
#include "data/FuncaoGeral.h"

#include <QLocale>

#include <algorithm>
#include <initializer_list>

namespace federal {

namespace {

const QChar kCR(13);

bool em(int v, std::initializer_list<int> set)
{
    for (int x : set)
        if (x == v)
            return true;
    return false;
}

// The whole value must equal a list entry, case included. An empty text therefore does not match
// the entry " ", which stands for one blank.
bool em(const QString& v, std::initializer_list<const char*> set)
{
    for (const char* x : set)
        if (v == QLatin1String(x))
            return true;
    return false;
}

// A value "occurs within" a text when it is a non-empty substring of it.
bool ocorre(const QString& valor, const QString& texto)
{
    // QString::contains answers true for an empty text, so without the first test a field left
    // empty would pass as a listed value.
    return !valor.isEmpty() && texto.contains(valor);
}

bool zero(const QDate& d)
{
    // A date that is invalid and the zero date both count as "not given".
    return !d.isValid() || d == sefipDataZero();
}

QDate norm(const QDate& d)
{
    // Missing dates become a real QDate, so the rules can compare them and the setters can format
    // them without a test for validity at each place.
    return d.isValid() ? d : sefipDataZero();
}


QString data8(const QDate& d)
{
    // Eight places in either case: 5 March 2012 gives "05032012", and a date not given leaves
    // eight blanks.
    return zero(d) ? QString(8, QLatin1Char(' ')) : d.toString(QStringLiteral("ddMMyyyy"));
}

// The value fitted to its width: filled with `fill` on the left or right, cut
// to the width when longer, so that every record keeps its 360 characters.
QString esq(const QString& v, QChar fill, int w)
{
    // The cut keeps the leftmost characters even though the fill is on the left. Category 1 at
    // width 2 gives "01", and a number of 13 digits at width 12 loses its last digit.
    return FuncaoGeral::PadleftChar(v, fill, w).left(w);
}

QString dir(const QString& v, QChar fill, int w)
{
    return FuncaoGeral::PadRightChar(v, fill, w).left(w);
}

QString brancos(int n)
{
    return QString(n, QLatin1Char(' '));
}

QString zeros(int n)
{
    return QString(n, QLatin1Char('0'));
}

// The messages of one record: the first rule's message starts the text, every
// other one follows a bare carriage return.
struct Critica
{
    // An empty text means that no rule has failed; the record methods test this before they write
    // a line.
    QString texto;
    void primeira(const QString& m) { texto += m; }
    // The carriage return goes in front even when the text is still empty, so a critique whose
    // first failing rule uses add() starts with one.
    void add(const QString& m) { texto += kCR + m; }
    // Joins the message directly to the one before it; the caller's text brings its own leading
    // blank.
    void semCr(const QString& m) { texto += m; }
    bool vazia() const { return texto.isEmpty(); }
};

QString mensagemNegativo(const QString& registro, const QString& campo)
{
    return QStringLiteral("Registro %1: O campo (%2) não pode ser negativo.").arg(registro, campo);
}

} // namespace

QDate sefipDataZero()
{
    // Day zero of the OLE date count. It lies before every limit date tested in the records, so a
    // missing date fails the "not earlier than" rules by itself.
    return QDate(1899, 12, 30);
}

// The amount goes out in cents with no decimal sign. An amount of 1234.5678 has raw 12345678;
// divided by 100 it is 123456, and the last two decimals are dropped, not rounded.
QString SefipRegistros::centavos15(sys::Currency valor)
{
    // raw is in 1/10000; integer division truncates toward zero.
    return FuncaoGeral::StrZero(valor.raw() / 100, 15);
}

// ------------------------------------------------------------------ setters

void SefipRegistros::SetCompetencia(int ano, int mes)
{
    // Must run before SetRecolhimento, which works out the due dates from these two values. Month
    // 13 is the competence of the thirteenth salary.
    m_ha.compAno = ano;
    m_ha.compMes = mes;
}

// Names and address texts are folded to capitals without accents here, while numbers, postal code
// and state are kept as given and only fitted to their widths when record 00 is written.
void SefipRegistros::SetResponsavel(const QString& tipo, const QString& inscricao, const QString& responsavel,
                                    const QString& contato, const QString& endereco, const QString& bairro,
                                    const QString& cep, const QString& cidade, const QString& uf,
                                    const QString& telefone, const QString& internet)
{
    m_ha.tipoResp = tipo;
    m_ha.inscResp = inscricao;
    m_ha.nomeResp = maiusculasSemAcento(responsavel);
    m_ha.contato = maiusculasSemAcento(contato);
    m_ha.endereco = maiusculasSemAcento(endereco);
    m_ha.bairro = maiusculasSemAcento(bairro);
    m_ha.cep = cep;
    m_ha.cidade = cidadeArquivo(cidade);
    m_ha.uf = uf;
    m_ha.tel = telefone;
    m_ha.net = maiusculasSemAcento(internet);
}

void SefipRegistros::SetFornecedor(const QString& tipo, const QString& inscricao)
{
    m_ha.tipoInscFor = tipo;
    m_ha.inscFor = inscricao;
}

// The two indicator arguments are ignored: both indicators are derived from the payment dates
// against the month after the competence. SetCompetencia has to come first, or the dates are
// measured against the wrong month.
void SefipRegistros::SetRecolhimento(const QString& modalidadeFgts, int cr, int /*indicadorFgts*/,
                                     int /*indicadorPs*/, int indicePs, const QDate& dataFgts,
                                     const QDate& dataPs)
{
    m_ha.modalidade = modalidadeFgts;
    m_ha.codRec = cr;
    m_ha.indiceRecPs = indicePs;
    m_ha.dataRecFgts = norm(dataFgts);
    m_ha.dataRecPs = norm(dataPs);
    // Year and month are padded to "yyyyMM", so a day can be joined to the end and the result
    // compared as text.
    const QString comp = QStringLiteral("%1%2").arg(m_ha.compAno, 4, 10, QLatin1Char('0')).arg(m_ha.compMes, 2, 10, QLatin1Char('0'));
    // The month after the competence; a month outside 1..13 is criticised by
    // record 00 and only needs some month here.
    const QString n = m_ha.compMes >= 1 && m_ha.compMes <= 13
        ? FuncaoGeral::CompInc(comp, 1)
        : QStringLiteral("%1%2").arg(m_ha.compAno + 1, 4, 10, QLatin1Char('0')).arg(1, 2, 10, QLatin1Char('0'));
    // With the year first and a fixed width, text order equals date order. A date not given reads
    // "18991230", which sorts before the limits of any real competence and so yields indicator 1.
    const QString fgts = m_ha.dataRecFgts.toString(QStringLiteral("yyyyMMdd"));
    const QString ps = m_ha.dataRecPs.toString(QStringLiteral("yyyyMMdd"));
    // For competence 03/2012 the limit is "20120407": payment on 7 April still gives "1", and 8
    // April gives "2", which makes record 00 carry the date.
    m_ha.indRecFgts = fgts > n + QStringLiteral("07") ? QStringLiteral("2") : QStringLiteral("1");
    // Same comparison with day 20: for competence 03/2012, 20 April gives 1 and 21 April gives 2.
    m_ha.indicadorRecPs = ps > n + QStringLiteral("20") ? 2 : 1;
}

void SefipRegistros::SetEmpresa_SEFIP(const QString& tipo, const QString& inscricao, const QString& empresa,
                                      const QString& endereco, const QString& bairro, const QString& cep,
                                      const QString& cidade, const QString& uf, const QString& telefone,
                                      const QString& alterar)
{
    m_he.tipoInscricao = tipo;
    m_he.inscricao = inscricao;
    // The layout's texts are capitals without accents: folded before the
    // record drops what is no letter, digit or blank ("São" stays "SAO").
    m_he.empresa = maiusculasSemAcento(empresa);
    m_he.endereco = maiusculasSemAcento(endereco);
    m_he.bairro = maiusculasSemAcento(bairro);
    m_he.cep = cep;
    m_he.cidade = cidadeArquivo(cidade);
    m_he.uf = uf;
    m_he.telefone = telefone;
    m_he.enderecoAlteracao = alterar;
}

void SefipRegistros::Set10Codigo(const QString& cnae, const QString& cnaeAlteracao, const QString& centralizacao,
                                 const QString& simples, const QString& fpas, const QString& terceiros,
                                 const QString& pagamentoGps)
{
    m_he.cnae = cnae;
    m_he.cnaeAlteracao = cnaeAlteracao;
    m_he.centralizacao = centralizacao;
    // The rules compare this field with one-digit codes and the record has one place for it, so
    // only the first character is kept.
    m_he.simples = simples.left(1);
    m_he.fpas = fpas;
    m_he.terceiros = terceiros;
    m_he.pagamentoGps = pagamentoGps;
}

// These amounts are not final: Header_Empresa zeroes the ones that the competence, the collection
// code or the FPAS does not admit.
void SefipRegistros::Set10Valor(sys::Currency aliquotaSat, sys::Currency filantropia, sys::Currency salarioFamilia,
                                sys::Currency salarioMaternidade, sys::Currency contEmpregado, sys::Currency previdencia)
{
    m_he.sat = aliquotaSat;
    m_he.filantropia = filantropia;
    m_he.salarioFamilia = salarioFamilia;
    m_he.salarioMaternidade = salarioMaternidade;
    m_he.contDescEmpregado = contEmpregado;
    m_he.previdencia = previdencia;
    m_he.indNegPos = QStringLiteral("0");
}

// Replaces the identity and dates but leaves class, occurrence and amounts as Set30Valor last put
// them. Call both setters for each worker before Registro30, or the previous worker's amounts go
// into the record.
void SefipRegistros::SetFuncionario(const QString& pis, int categoria, const QString& nome, const QDate& admissao,
                                    const QDate& opcao, const QDate& nascimento, const QString& matricula,
                                    const QString& ctps, const QString& serie, const QString& cbo)
{
    m_ht.pis = pis;
    m_ht.categoria = categoria;
    m_ht.nome = nome;
    m_ht.admissao = norm(admissao);
    m_ht.opcao = norm(opcao);
    m_ht.nascimento = norm(nascimento);
    m_ht.matricula = matricula;
    m_ht.ctps = ctps;
    m_ht.serie = serie;
    m_ht.cbo = cbo;
}

void SefipRegistros::Set30Valor(const QString& classe, const QString& ocorrencia, sys::Currency sem13,
                                sys::Currency sobre13, sys::Currency retido, sys::Currency base,
                                sys::Currency base13, sys::Currency rem13)
{
    m_ht.classe = classe;
    m_ht.ocorrencia = ocorrencia;
    m_ht.sem13 = sem13;
    m_ht.sobre13 = sobre13;
    m_ht.retido = retido;
    m_ht.base = base;
    m_ht.base13 = base13;
    m_ht.rem13 = rem13;
}

// The date arrives as ready text and is not checked; Registro32 only fits it to eight places. The
// values stay until the next call, so each movement needs its own.
void SefipRegistros::Set32Valor(const QString& t10, const QString& d11, const QString& t12)
{
    m_h32.codigo = t10;
    m_h32.data = d11;
    m_h32.indicativo = t12;
}

// ------------------------------------------------------------------ record 00

QString SefipRegistros::Header_Arquivo()
{
    // Rules mostly collect their messages instead of stopping at the first, so one run shows
    // several faults of the header. The flag of this record is cleared at the start, but m_critica
    // is not: once raised, none of the record methods lowers it.
    m_bha = false;
    Critica c;
    const int ano = m_ha.compAno;
    const int mes = m_ha.compMes;
    // Compared as one number, year then month: March 2000 is 200003, and the thirteenth of 1999 is
    // 199913, which falls between December and the next January.
    const int comp = competencia();
    const int cr = m_ha.codRec;
    // The exit for a refused record: m_bha says that this record failed, m_critica that some
    // record did, and the returned text holds messages instead of a line.
    auto fim = [&]() -> QString {
        m_bha = true;
        m_critica = true;
        return c.texto;
    };

    if (mes < 1 || mes > 13 || ano <= 1967)
        c.primeira(QStringLiteral("Registro 00 : O mês da competência deve ser de 1 a 13 e ano maior que 1967"));
    if (mes == 13 && ano < 1998)
        c.add(QStringLiteral("Registro 00 : Para competência 13 o ano deve ser maior ou igual a 1998"));
    if (mes == 13 && em(cr, {130, 135, 145, 211, 307, 317, 327, 337, 345, 640, 650, 660}))
        c.add(QStringLiteral("Registro 00: Não é aceito competência 13 para os seguintes códigos de recolhimento: "
                             "130, 135, 145, 211, 307, 317, 327, 337, 345, 640, 650 e 660"));
    if (cr == 211 && comp < 200003) {
        c.add(QStringLiteral("Registro 00: É aceito apenas competência maior ou igual a MAR/2000") + kCR
              + QStringLiteral("para o código de recolhimento 211"));
        // Ends here with the messages gathered so far; the rules below are not tried for this code
        // in so early a competence.
        return fim();
    }
    if (cr == 640 && comp >= 198810)
        c.add(QStringLiteral("Registro 00: É aceito apenas competência menor OUT/1988 para o código de recolhimento 640"));
    if (em(cr, {115, 130, 150, 155, 307, 317, 327, 337, 608, 650, 660})) {
        const QString f = m_ha.indRecFgts.left(1);
        if (f != QLatin1String("1") && f != QLatin1String("2"))
            c.add(QStringLiteral("Registro 00: INDICADOR DE RECOLHIMENTO FGTS obrigatório para os códigos de "
                                 "recolhimento iguais a 115, 130, 150, 155, 307, 317, 327, 337, 608, 650 e 660"));
    }
    // These collection codes fix the indicator at "2" whatever the payment date gave, so the date
    // rule further down applies to them as well.
    if (em(cr, {145, 307, 317, 327, 337, 345, 640}))
        m_ha.indRecFgts = QStringLiteral("2");
    if (cr == 211)
        m_ha.indRecFgts = QStringLiteral(" ");
    // Stands after the assignments by code, so the blank wins in month 13 and the FGTS date is
    // neither tested nor written.
    if (mes == 13)
        m_ha.indRecFgts = QStringLiteral(" ");
    // Blank here means exactly one space. A modality passed as an empty text is refused by this
    // rule and by the similar ones below.
    if (comp < 199810 && !em(m_ha.modalidade, {" ", "1", "7", "8"}))
        c.add(QStringLiteral("Registro 00: Para competência anterior a 10/1998 a modalidade do arquivo deve ser "
                             "igual a branco, 1, 7 ou 8."));
    // Replaces the modality that was given; the rules below then test "7", while the rule above
    // still saw the original value.
    if (em(cr, {145, 307, 317, 327, 337, 345, 640, 660}))
        m_ha.modalidade = QStringLiteral("7");
    if (cr == 211 && !em(m_ha.modalidade, {"1", "8", "9"}))
        c.add(QStringLiteral("Registro 00: Para o código de recolhimento 211 o código da modalidade deve ser igual a 1, 8 ou 9"));
    // The FPAS belongs to the company data, so Set10Codigo must have run before record 00 is
    // built, although the company's own record comes later.
    if (m_he.fpas == QLatin1String("868") && !em(m_ha.modalidade, {" ", "7", "9"}))
        c.add(QStringLiteral("Registro 00: Para FPAS 868 o código da modalidade deve ser igual a branco, 7 ou 9"));
    if (mes == 13 && !em(m_ha.modalidade, {" ", "1", "9"}))
        c.add(QStringLiteral("Registro 00: Para competência 13 o código da modalidade deve ser igual a branco, 1 ou 9"));

    // The month after the competence (January of the next year for December).
    const QDate seguinte = (mes >= 12 || mes < 1) ? QDate(ano + 1, 1, 1) : QDate(ano, mes + 1, 1);
    // The first of the next month plus 6 days is the 7th, and the 7th itself is refused. For
    // competence 03/2012 the first date accepted with indicator 2 is 8 April, in step with
    // SetRecolhimento.
    if (m_ha.indRecFgts == QLatin1String("2") && m_ha.dataRecFgts <= seguinte.addDays(6))
        c.add(QStringLiteral("Registro 00: A DATA DE RECOLHIMENTO DO FGTS para o INDICADOR igual a 2 deve ser "
                             "posterior ao dia 07 do mês seguinte ao da competência"));
    if (comp < 199810 && m_ha.indicadorRecPs != 3)
        c.add(QStringLiteral("Registro 00: Para competências anteriores à 10/1998 o Indicador do recolhimento para "
                             "previdência deve ser igual a 3"));
    if (em(cr, {145, 307, 317, 327, 337, 345, 640, 660}) && m_ha.indicadorRecPs != 3)
        c.add(QStringLiteral("Registro 00: Para os códigos de recolhimento exclusivos do FGTS (145, 307, 317, 327, "
                             "337, 345, 640 e 660) o Indicador do recolhimento para previdência deve ser igual a 3"));
    // The first of the next month plus one day is the 2nd, so the 3rd is the first date that
    // passes. Month 13 has its limit in the competence's own year, on 20 December.
    const QDate limitePs = mes == 13 ? QDate(ano, 12, 20) : seguinte.addDays(1);
    if (m_ha.indicadorRecPs == 2 && m_ha.dataRecPs <= limitePs)
        c.add(QStringLiteral("Registro 00: A DATA DE RECOLHIMENTO DA PREVIDÊNCIA SOCIAL para o INDICADOR igual a 2 "
                             "deve ser posterior ao dia 02 do mês seguinte ao da competência ou posterior ao dia "
                             "20/12 para competência 13"));
    // One message is enough to refuse the record; no partly filled line is returned.
    if (!c.vazia())
        return fim();

    using FuncaoGeral::retira_carac_espec;
    QString s;
    s.reserve(360);
    // Fields have no separators, so their order and widths are the layout. A change in one width
    // shifts every field after it; the widths below add up to 360 with the closing asterisk.
    s += QStringLiteral("00");
    s += brancos(51);
    s += QStringLiteral("1");
    s += QStringLiteral("1");
    s += esq(m_ha.inscResp, QLatin1Char('0'), 14);
    // Special characters are dropped before the cut, so the 30 places are filled with characters
    // that really stay.
    s += dir(retira_carac_espec(m_ha.nomeResp).left(30), QLatin1Char(' '), 30);
    s += dir(retira_carac_espec(m_ha.contato).left(20), QLatin1Char(' '), 20);
    s += dir(retira_carac_espec(m_ha.endereco).left(50), QLatin1Char(' '), 50);
    s += dir(retira_carac_espec(m_ha.bairro).left(20), QLatin1Char(' '), 20);
    s += dir(m_ha.cep, QLatin1Char(' '), 8);
    s += dir(retira_carac_espec(m_ha.cidade).left(20), QLatin1Char(' '), 20);
    s += dir(m_ha.uf, QLatin1Char(' '), 2);
    s += esq(m_ha.tel, QLatin1Char('0'), 12);
    // Not passed through retira_carac_espec, which would take out the dots and signs an internet
    // address needs.
    s += dir(m_ha.net, QLatin1Char(' '), 60);
    // Six digits, year first: March 2012 gives "201203" and the thirteenth of that year "201213".
    s += FuncaoGeral::StrZero(ano, 4).right(4) + FuncaoGeral::StrZero(mes, 2).right(2);
    s += esq(QString::number(cr), QLatin1Char('0'), 3);
    s += dir(m_ha.indRecFgts, QLatin1Char(' '), 1);
    s += dir(m_ha.modalidade, QLatin1Char(' '), 1);
    // The date is written only with indicator 2; otherwise eight blanks go out, even when a date
    // was given.
    s += m_ha.indRecFgts == QLatin1String("2") ? data8(m_ha.dataRecFgts) : brancos(8);
    s += QString::number(m_ha.indicadorRecPs).left(1);
    s += m_ha.indicadorRecPs == 2 ? data8(m_ha.dataRecPs) : brancos(8);
    s += brancos(7);
    s += dir(m_ha.tipoInscFor, QLatin1Char(' '), 1);
    s += dir(m_ha.inscFor, QLatin1Char(' '), 14);
    s += brancos(18);
    s += QLatin1Char('*');
    return s;
}

// ------------------------------------------------------------------ record 10

QString SefipRegistros::Header_Empresa()
{
    // Besides testing, this method corrects the company fields in place. Registro12 later reads
    // the maternity amount as it is left here. Some failures return at once, so the later rules
    // may not have been tried.
    m_bhe = false;
    Critica c;
    const int ano = m_ha.compAno;
    const int mes = m_ha.compMes;
    const int comp = competencia();
    const int cr = m_ha.codRec;
    const QString fpas = m_he.fpas;
    auto fim = [&]() -> QString {
        m_bhe = true;
        m_critica = true;
        return c.texto;
    };
    static const std::initializer_list<int> kExclusivosFgts = {145, 307, 317, 327, 337, 345, 640, 660};
    const bool exclusivoFgts = em(cr, kExclusivosFgts);

    if (!FuncaoGeral::ValidaCNPJ(m_he.inscricao))
        c.primeira(QStringLiteral("Registro 10: O CNPJ inválido"));
    // Any value that is not a form of S or N becomes "N" without a message, and month 13 takes "N"
    // whatever was given.
    if (mes == 13 || !ocorre(m_he.enderecoAlteracao, QStringLiteral("SsNn")))
        m_he.enderecoAlteracao = QStringLiteral("N");
    if (m_he.cnae.trimmed().isEmpty())
        c.add(QStringLiteral("Registro 10: O CNAE FISCAL é obrigatório"));
    if (mes == 13 || !ocorre(m_he.cnaeAlteracao, QStringLiteral("SsNnPp")))
        m_he.cnaeAlteracao = QStringLiteral("N");

    // RAT rate
    if (comp < 199810)
        m_he.sat = {};
    else if (m_he.sat.isZero())
        c.add(QStringLiteral("Registro 10: O campo (Alíquota RAT) é obrigatório para competência igual ou maior a OUT/1998."));
    // Exceptions that drop the rate again after the general rule. The test mes > 10 takes in
    // November, December and month 13.
    if ((fpas == QLatin1String("639") && ano == 1999 && mes < 4)
        || (fpas == QLatin1String("604") && cr == 150 && ano == 2001 && mes > 10))
        m_he.sat = {};
    // Two places with one implied decimal: a rate of 2 has raw 20000, which gives 20 and is
    // written "20", and a rate of 0.5 gives "05". "00" states a rate of zero, while blanks mean
    // there is no rate to state.
    QString rat;
    if (em(fpas, {"604", "647", "825", "833", "868"}) || em(m_he.simples, {"2", "3", "6"}))
        rat = QStringLiteral("00");
    else if (m_he.sat.isZero())
        rat = brancos(2);
    else
        rat = esq(QString::number(m_he.sat.raw() * 10 / sys::Currency::Scale), QLatin1Char('0'), 2);

    static const std::initializer_list<int> kTomador = {130, 135, 150, 155, 211, 317, 337, 608};
    if (em(cr, kTomador) && fpas == QLatin1String("868"))
        c.add(QStringLiteral("Registro 10: O campo (Alíquota RAT) de ser igual a 0 para FPAS 868 e para os códigos "
                             "de recolhimento 130, 135, 150, 155, 211, 317, 337, 608."));
    // Sets "0" before the test below, so these cases pass it whatever was given, and only the
    // others must bring a valid code.
    if (em(cr, kTomador) || fpas == QLatin1String("868") || m_he.tipoInscricao == QLatin1String("2"))
        m_he.centralizacao = QStringLiteral("0");
    if (!ocorre(m_he.centralizacao, QStringLiteral("_0_1_2_")))
        c.add(QStringLiteral("Registro 10: O campo (CÓDIGO DE CENTRALIZAÇÃO) é obrigatório e só poderá ser 0 (não "
                             "centralizada), 1 (centralizadora) ou 2 (centralizada)."));

    // The underscores keep neighbouring codes apart: without them "826" would be found across 582
    // and 639. An empty FPAS is not found here and is refused by the length rule below.
    if (ocorre(fpas, QStringLiteral("_582_639_663_671_680_736")) && !em(m_he.simples, {"1", "5"}))
        c.add(QStringLiteral("Registro 10: Para as FPAS 582, 639, 663, 671, 680 e 736 o valor do campo SIMPLES deve ser 1 ou 5"));
    if (fpas == QLatin1String("868") && m_he.simples != QLatin1String("1"))
        c.add(QStringLiteral("Registro 10: Para a FPAS 868 o valor do campo SIMPLES deve ser 1"));
    // Cleared only now because the rate and the two rules above still need the value; the record
    // then shows one blank.
    if (cr == 640 || comp < 199612)
        m_he.simples.clear();

    if (fpas == QLatin1String("744") || fpas == QLatin1String("779"))
        c.add(QStringLiteral("Registro 10: O campo (FPAS) é obrigatório e deve ser diferente de 744 e 779, pois as ") + kCR
              + QStringLiteral("GPS desses códigos serão geradas automaticamente, sempre que forem informados os ") + kCR
              + QStringLiteral("respectivos fatos geradores dessas contribuições."));
    if (fpas == QLatin1String("620")) {
        c.add(QStringLiteral("Registro 10: O campo (FPAS) é obrigatório e deve ser diferente") + kCR
              + QStringLiteral("de 620, pois a informação das categorias 15, 16, 18, 23 e 25 indica") + kCR
              + QStringLiteral("os respectivos fatos geradores dessas contribuições."));
        // Stops at once, unlike 744 and 779 above, whose message is kept while the remaining rules
        // are tried.
        return fim();
    }
    if (comp >= 200404 && (fpas == QLatin1String("663") || fpas == QLatin1String("671")))
        c.add(QStringLiteral("Registro 10: O campo (FPAS) é obrigatório e deve ser diferente") + kCR
              + QStringLiteral("de Deve ser diferente de 663 e 671 a partir da competência 04/2004."));
    // Only the length is tested, so any three characters not refused above are taken as an FPAS.
    if (fpas.trimmed().size() != 3) {
        c.add(QStringLiteral("Registro 10: O campo (FPAS) é obrigatório."));
        return fim();
    }

    if (em(cr, {115, 130, 135, 150, 155, 211, 608, 650}) && m_he.terceiros.trimmed().size() != 4) {
        c.add(QStringLiteral("Registro 10: O campo (CÓDIGO DE TERCEIROS) é obrigatório para os") + kCR
              + QStringLiteral("códigos de recolhimento 115, 130,135, 150, 155, 211,608 e 650."));
        return fim();
    }
    // The collection codes cleared here are not among those that must bring a third-party code
    // above, so no required value is lost.
    if (exclusivoFgts)
        m_he.terceiros.clear();
    if (fpas == QLatin1String("868"))
        m_he.terceiros = QStringLiteral("0000");
    // The last of three adjustments, so it prevails: before 10/1998 the field goes out blank even
    // for FPAS 868, which was just given "0000".
    if (comp < 199810 || em(m_he.simples, {"2", "3", "6"}))
        m_he.terceiros.clear();

    if (comp >= 199810 && em(cr, {115, 150, 211, 650}) && m_he.pagamentoGps.trimmed().size() != 4) {
        c.add(QStringLiteral("Registro 10: O campo (CÓDIGO DE PAGAMENTO GPS) é obrigatório para os") + kCR
              + QStringLiteral("códigos de recolhimento 115, 150, 211, e 650,") + kCR
              + QStringLiteral("com competência maior ou igual a OUT/1998."));
        return fim();
    }
    if (exclusivoFgts)
        m_he.pagamentoGps.clear();

    // The percentage survives only for FPAS 639 from April 1999 on; a value given in any other
    // case is dropped without a message.
    if (comp < 199904 || fpas != QLatin1String("639"))
        m_he.filantropia = {};
    // Five places with two implied decimals: 50 has raw 500000, which gives 5000 and is written
    // "05000", and 100 gives "10000". Zero is written as blanks, not as "00000".
    const QString filantropia = m_he.filantropia.isZero()
        ? brancos(5)
        : esq(QString::number(m_he.filantropia.raw() * 100 / sys::Currency::Scale), QLatin1Char('0'), 5);

    if (comp < 199810 || mes == 13 || em(cr, {145, 307, 327, 345, 640, 650, 660}))
        m_he.salarioFamilia = {};
    // Changes the shared code but not the local cr: the rules below still see the code as given,
    // while Registro30 and Registro32 will read 0. Record 00 has to be built before this point to
    // carry the real code.
    if (fpas == QLatin1String("868"))
        m_ha.codRec = 0;

    // In month 13 the list of codes does not apply and the amount is normally kept, because record
    // 12 takes it from this same field.
    if (comp < 199810 || (mes != 13 && em(cr, {130, 135, 145, 211, 307, 317, 327, 337, 345, 640, 650, 660}))
        || comp == 200006 || comp == 200308 || fpas == QLatin1String("868"))
        m_he.salarioMaternidade = {};
    // The amount given to Set10Valor is discarded, so this field of the record is always zero.
    m_he.contDescEmpregado = {};

    // Tested after the clearing above, so a negative amount in a case that does not admit the
    // allowance raises no message.
    if (m_he.salarioFamilia < sys::Currency())
        c.add(mensagemNegativo(QStringLiteral("10"), QStringLiteral("SALÁRIO FAMÍLIA")));
    // Month 13 is left out because record 10 then writes zeros here; Registro12 makes the same
    // test on the amount it writes.
    if (mes != 13 && m_he.salarioMaternidade < sys::Currency())
        c.add(mensagemNegativo(QStringLiteral("10"), QStringLiteral("SALÁRIO MATERNIDADE")));
    if (!c.vazia())
        return fim();

    using FuncaoGeral::retira_carac_espec;
    QString s;
    s.reserve(360);
    s += QStringLiteral("10");
    s += dir(m_he.tipoInscricao, QLatin1Char(' '), 1);
    s += dir(m_he.inscricao, QLatin1Char(' '), 14);
    s += zeros(36);
    // The cut comes before the special characters are dropped, the reverse of record 00: each
    // character dropped leaves a blank at the end instead of making room for the next one.
    s += dir(retira_carac_espec(m_he.empresa.left(40)), QLatin1Char(' '), 40);
    s += dir(retira_carac_espec(m_he.endereco.left(50)), QLatin1Char(' '), 50);
    s += dir(retira_carac_espec(m_he.bairro.left(20)), QLatin1Char(' '), 20);
    s += dir(m_he.cep, QLatin1Char(' '), 8);
    s += dir(retira_carac_espec(m_he.cidade.left(20)), QLatin1Char(' '), 20);
    s += dir(m_he.uf, QLatin1Char(' '), 2);
    s += esq(m_he.telefone, QLatin1Char('0'), 12);
    s += dir(m_he.enderecoAlteracao, QLatin1Char(' '), 1);
    // Filled on the right with zeros, so a shorter activity code keeps its leading digits: "8411"
    // becomes "8411000".
    s += dir(m_he.cnae, QLatin1Char('0'), 7);
    s += dir(m_he.cnaeAlteracao, QLatin1Char(' '), 1);
    s += rat;
    s += dir(m_he.centralizacao, QLatin1Char(' '), 1);
    s += esq(m_he.simples, QLatin1Char(' '), 1);
    s += dir(fpas, QLatin1Char(' '), 3);
    // Filled with blanks where the GPS code below is filled with zeros: a cleared third-party code
    // shows as four blanks, a cleared GPS code as "0000".
    s += esq(m_he.terceiros, QLatin1Char(' '), 4);
    s += esq(m_he.pagamentoGps, QLatin1Char('0'), 4);
    s += filantropia;
    s += centavos15(m_he.salarioFamilia);
    // In month 13 the maternity pay is not declared here but in record 12, which still finds the
    // amount in the company data.
    s += mes == 13 ? zeros(15) : centavos15(m_he.salarioMaternidade);
    s += centavos15(m_he.contDescEmpregado);
    s += QStringLiteral("0");
    s += zeros(14);
    s += brancos(3 + 4 + 9);
    s += zeros(45);
    s += brancos(4);
    s += QLatin1Char('*');
    return s;
}

// ------------------------------------------------------------------ record 12

QString SefipRegistros::Registro12()
{
    // Works on the company data as Header_Empresa corrected it, so it belongs after that call. It
    // stops at the first failure instead of collecting messages.
    m_bhe = false;
    if (!FuncaoGeral::ValidaCNPJ(m_he.inscricao)) {
        m_critica = true;
        return QStringLiteral("Registro 10: O CNPJ inválido");
    }
    if (m_he.salarioMaternidade < sys::Currency()) {
        m_critica = true;
        return mensagemNegativo(QStringLiteral("12"), QStringLiteral("SALÁRIO MATERNIDADE"));
    }
    QString s;
    s.reserve(360);
    s += QStringLiteral("12");
    s += dir(m_he.tipoInscricao, QLatin1Char(' '), 1);
    s += dir(m_he.inscricao, QLatin1Char(' '), 14);
    s += zeros(36);
    // The place where the maternity pay of competence 13 is declared, as record 10 holds fifteen
    // zeros for it.
    s += centavos15(m_he.salarioMaternidade);
    s += zeros(15);
    s += brancos(1);
    s += zeros(30);
    s += brancos(32);
    s += zeros(15);
    s += brancos(12);
    s += zeros(135);
    s += zeros(45);
    s += brancos(6);
    s += QLatin1Char('*');
    return s;
}

// ------------------------------------------------------------------ record 30

QString SefipRegistros::Registro30()
{
    m_br30 = false;
    Critica c;
    const int ano = m_ha.compAno;
    const int mes = m_ha.compMes;
    const int comp = competencia();
    const int cr = m_ha.codRec;
    const int cat = m_ht.categoria;
    // A reference, not a copy: the fields blanked below stay blanked in the stored worker, and
    // Registro32 goes on from them.
    Trabalhador& t = m_ht;

    // Categories not admitted in this competence or under this code give an empty text with no
    // flag raised, so the caller must tell "nothing to write" from a refusal. Category 14 still
    // goes on in 03/2000 and comes back empty from 04/2000.
    if ((em(cat, {14, 16}) && comp > 200003) || (em(cat, {17, 18, 24, 25}) && cr != 211)
        || (cat == 6 && comp < 200003) || (cat == 7 && comp < 200012))
        return {};

    static const std::initializer_list<int> kTomador = {130, 135, 150, 155, 211, 317, 337, 608};
    if (em(cr, kTomador) && m_tomadorTipo != QLatin1String("1") && m_tomadorTipo != QLatin1String("2"))
        c.primeira(QStringLiteral("O TIPO DE INSCRIÇÃO DO TOMADOR é obrigatório para os códigos de recolhimento "
                                  "130,135,211, 150, 155, 317, 337 e 608"));
    m_tomadorTipo = QStringLiteral(" ");
    if (em(cr, kTomador) && m_tomadorInscricao.size() < 14)
        c.add(QStringLiteral("O CAMPO INSCRIÇÃO DO TOMADOR é obrigatório para os códigos de recolhimento "
                             "130,135,211, 150, 155, 317, 337 e 608 e deve ser válido"));

    if (em(cat, {1, 3, 4, 5, 6, 7, 11, 12, 19, 20, 21, 26})) {
        // A missing admission is the zero date, so for categories 4 and 7 it also fails the limit
        // below and gives two messages.
        if (zero(t.admissao))
            c.add(QStringLiteral("A ADMISSÃO é obrigatória para as categorias de trabalhador 01, 03, 04, 05, 06, 07, "
                                 "11, 12, 19, 20, 21 e 26"));
        // Compares year and month only: for competence 03/2012 an admission on 31 March passes and
        // one on 1 April is refused.
        if (t.admissao.year() > ano || (t.admissao.year() == ano && t.admissao.month() > mes))
            c.add(QStringLiteral("A ADMISSÃO deve ser menor que a competência"));
        if (cat == 4 && t.admissao < QDate(1998, 1, 22))
            c.add(QStringLiteral("A ADMISSÃO para a categoria 04 deve ser maior ou igual a 22/01/1998"));
        if (cat == 7 && t.admissao < QDate(2000, 12, 20))
            c.add(QStringLiteral("A ADMISSÃO para a categoria 07 deve ser maior ou igual a 20/12/2000"));
    } else {
        // The other categories declare no admission: a date given is dropped and the record shows
        // eight blanks.
        t.admissao = sefipDataZero();
    }
    // Month 13 has no days of its own, so it is taken as December, and anything below 1 as
    // January. The thirteenth of 2012 thus admits workers up to 31/12/2012.
    const int mesFim = mes >= 12 ? 12 : std::max(mes, 1);
    // An invalid year gives an invalid date, and the test below is then skipped; record 00 already
    // refuses such a competence.
    const QDate ultimoDia = QDate(ano, mesFim, 1).isValid()
        ? QDate(ano, mesFim, FuncaoGeral::lastdayofmonth(mesFim, ano))
        : QDate();
    if (ultimoDia.isValid() && t.admissao > ultimoDia)
        c.add(QStringLiteral("Admissão: ") + t.admissao.toString(QStringLiteral("dd/MM/yyyy"))
              + QStringLiteral(" A ADMISSÃO deve ser menor ou igual a competência informada."));

    if (!em(cat, {1, 2, 3, 4, 5, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}))
        c.add(QStringLiteral("A CATEGORIA DO TRABALHO é obrigatória e deve ser 01, 02, 03, 04, 05,07, 11, 12, 13, "
                             "14, 15, 16, 17, 18, 19, 20,21."));
    // These categories are declared without a registration, and the record shows eleven blanks in
    // its place.
    if (em(cat, {6, 13, 14, 15, 16, 17, 18, 22, 23, 24, 25}))
        t.matricula.clear();

    // The work card's number and its series are named apart: a worker missing one is told which.
    if (em(cat, {1, 3, 4, 6, 7, 26})) {
        if (t.ctps.isEmpty())
            c.add(QStringLiteral("O Número da CTPS é obrigatório para as categorias 01, 03, 04, 06, 07 e 26."));
    } else if (cat != 2) {
        // Category 2 falls between the two branches: no card number is asked of it, but one that
        // was given is kept and written. The series below follows the same rule.
        t.ctps.clear();
    }
    if (em(cat, {1, 3, 4, 6, 7, 26})) {
        if (t.serie.isEmpty())
            c.add(QStringLiteral("A Série da CTPS é obrigatória para as categorias 01, 03, 04, 06, 07 e 26."));
    } else if (cat != 2) {
        t.serie.clear();
    }

    // From the date of the Federal Constitution on, categories 1 and 3 must opt on the day of
    // admission. Admitted on 01/03/1990, the option must be the same day; admitted in 1985, an
    // option in 1989 passes and one in 1987 does not.
    const QDate c88(1988, 10, 5);
    if (cr == 640) {
        // Code 640 skips the option rules altogether and the date goes out as blanks.
        t.opcao = sefipDataZero();
    } else if (em(cat, {1, 3, 4, 5, 6, 7})) {
        // The zero date is also earlier than the admission and the limits below, so one missing
        // option can bring several messages.
        if (zero(t.opcao))
            c.add(QStringLiteral("A OPÇÃO é obrigatória para as categorias 01, 03, 04 , 05, 06 e 07"));
        if (t.opcao < t.admissao)
            c.add(QStringLiteral("A DATA DE OPÇÃO deve ser maior ou igual a ADMISSÃO."));
        if (t.admissao < c88 && t.opcao < c88)
            c.add(QStringLiteral("A DATA DE OPÇÃO deve ser maior ou igual a 05/10/1988 se a ADMISSÃO for menor que 05/10/1988."));
        if (em(cat, {1, 3}) && t.admissao >= c88 && t.opcao != t.admissao)
            c.add(QStringLiteral("A DATA DE OPÇÃO deve ser igual a ADMISSÃO quando a DATA DE ADMISSÃO for maior ou igual a 05/10/1988."));
        if (cat == 4 && t.opcao < QDate(1998, 1, 22))
            c.add(QStringLiteral("A DATA DE OPÇÃO deve ser maior ou igual a 22/01/1998 quando a categoria de trabalhador for 04."));
        if (cat == 5 && t.opcao < QDate(1981, 6, 2))
            c.add(QStringLiteral("A DATA DE OPÇÃO deve ser maior ou igual a 02/06/1981 quando a categoria de trabalhador for 05."));
        if (cat == 6 && t.opcao < QDate(2000, 12, 20))
            c.add(QStringLiteral("Registro 30: ") + t.nome + kCR
                  + QStringLiteral("A DATA DE OPÇÃO deve ser maior ou igual a 20/12/2000 quando a categoria de trabalhador for 06."));
        if (t.opcao < QDate(1967, 1, 1))
            c.add(QStringLiteral("A DATA DE OPÇÃO não deve ser menor que 01/01/1967."));
    } else {
        t.opcao = sefipDataZero();
    }

    if (em(cat, {1, 2, 3, 4, 5, 6, 7, 12, 19, 20, 21, 26})) {
        if (zero(t.nascimento))
            c.add(QStringLiteral("A DATA DE NASCIMENTO é obrigatória para as categorias 01, 02, 03, 04, 05, 06, 07, "
                                 "12, 19, 20, 21 e 26."));
        if (t.nascimento >= t.admissao)
            c.add(QStringLiteral("A DATA DE NASCIMENTO deve ser menor que a ADMISSÃO."));
        if (t.nascimento < QDate(1900, 1, 1))
            c.add(QStringLiteral("A DATA DE NASCIMENTO deve ser maior ou igual a 01/01/1900."));
    } else {
        t.nascimento = sefipDataZero();
    }

    // Only the length is tested here; no table of occupations is consulted.
    if (t.cbo.size() != 5)
        c.add(QStringLiteral("O CBO é obrigatório e deve estar contido na tabela CBO."));

    // Competence 13 declares no monthly pay, so an amount given is dropped; in other months zero
    // is refused for the listed categories.
    if (mes == 13)
        t.sem13 = {};
    else if (em(cat, {5, 11, 13, 14, 15, 16, 17, 18, 22, 23, 24, 25}) && t.sem13.isZero())
        c.add(QStringLiteral("A REMUNERAÇÃO SEM 13 é obrigatória para as categorias de trabalhador 05, 11, 13, 14, "
                             "15, 16, 17, 18, 22, 23, 24 e 25."));

    if (mes == 13) {
        t.sobre13 = {};
    } else {
        if (cat == 2 && t.sobre13.isZero())
            c.add(QStringLiteral("A REMUNERAÇÃO SOBRE 13o. é obrigatória para a categoria 02."));
        if (!em(cat, {1, 3, 4, 6, 7, 12, 19, 20, 21, 26}))
            t.sobre13 = {};
    }

    // Only categories 14 and 16 outside month 13 keep a class, and they must have one only before
    // 03/2000.
    if (mes == 13) {
        t.classe.clear();
    } else if (em(cat, {14, 16})) {
        if (t.classe.trimmed().isEmpty() && comp < 200003)
            c.add(QStringLiteral("A CLASSE DE CONTRIBUIÇÃO é obrigatória para as categoria 14 e 16 para competências "
                                 "anteriores a 03/2000."));
    } else {
        t.classe.clear();
    }

    if (!em(cat, {1, 3, 4, 5, 6, 7, 11, 12, 13, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25}))
        t.ocorrencia.clear();
    // The lists below hold two blanks as a valid entry, and ocorre refuses an empty text, so "no
    // occurrence" has to be turned into two blanks first.
    if (t.ocorrencia.isEmpty())
        t.ocorrencia = QStringLiteral("  ");
    if (em(cat, {2, 22, 23}) && t.ocorrencia.size() == 2 && !ocorre(t.ocorrencia, QStringLiteral("_  _01_02_03_04_")))
        c.add(QStringLiteral("A OCORRÊNCIA só poderá ser 01, 02, 03, 04 ou branco para as categorias 2,22 e 23."));
    // The length is tested together with the search because a lone "5" is also part of the list
    // text.
    if (t.ocorrencia.size() != 2 || !ocorre(t.ocorrencia, QStringLiteral("_  _01_02_03_04_05_06_07_08")))
        c.add(QStringLiteral("A OCORRÊNCIA só poderá ser 01, 02, 03, 04,05, 06, 07, 08 ou branco."));
    if (cat == 26 && !ocorre(t.ocorrencia, QStringLiteral("_05_06_07_08_")))
        c.add(QStringLiteral("A OCORRÊNCIA é obrigatória para a categoria 26 e só poderá ser 05, 06, 07 ou 08."));

    // This base is declared only for categories 1 and 4 and never in month 13; elsewhere it goes
    // out as zero.
    if (mes == 13 || !em(cat, {1, 4}))
        t.base = {};

    // Competence 13: the categories that carry the thirteenth-salary base must
    // have a positive one.
    static const std::initializer_list<int> kComBase13 = {1, 2, 4, 6, 7, 12, 19, 20, 21, 26};
    if (mes == 13 && em(cat, kComBase13) && t.base13 <= sys::Currency()) {
        c.add(QStringLiteral(" A BASE DE CÁLCULO 13º. SALÁRIO PREV SOC é obrigatório para a competência 13."));
        // The general message is already in the text; these codes add a second one that names the
        // rule of their own.
        if (cr == 130 || cr == 135)
            c.add(QStringLiteral("A BASE DE CÁLCULO 13º. SALÁRIO PREV SOC é obrigatório para os códigos de recolhimentos 130 e 135."));
        if (cr == 608 && cat == 2)
            c.add(QStringLiteral("A BASE DE CÁLCULO 13º. SALÁRIO PREV SOC é obrigatório para o CÓDIGO RE RECOLHIMENTO "
                                 "608 quando a categoria do trabalhador for igual a 02"));
    }
    // Runs in every month: categories outside the list lose the thirteenth's base, while listed
    // ones keep theirs, and outside month 13 it need not be positive.
    if (!em(cat, kComBase13))
        t.base13 = {};

    // Only December keeps this amount, and only for four categories. There a rem13 of 500.00 with
    // a zero base13 is refused; in any other month the 500.00 is simply dropped.
    if (mes == 12 && em(cat, {1, 2, 4, 12})) {
        if (t.rem13 > sys::Currency() && t.base13.isZero())
            c.add(QStringLiteral("Quando a (23) REMUN. 13o. SALÁRIO PREV SOC for informada é obrigatório o campo (22) "
                                 "BASE DE CÁLCULO 13 PREV. SOCIAL"));
    } else {
        t.rem13 = {};
    }

    // The message names occurrences 01 to 04 while the rule tests 05 to 08:
    // both kept as the file's rules give them.
    if (t.sem13.isZero() && ocorre(t.ocorrencia, QStringLiteral("_05_06_07_08_")) && mes != 13 && t.base13.isZero())
        c.semCr(QStringLiteral(" Valor da Remuneração sem 13º não pode ser zero para as ocorrências 01,02,03 e 04"));

    // Points at the worker's amounts after the clearing above, so a negative value in a field that
    // was dropped raises no message. The withheld amount is tested even when its occurrence keeps
    // it out of the record. The names carry accents, hence the conversion from UTF-8.
    const struct { const sys::Currency* v; const char* nome; } valores[] = {
        {&t.sem13, "REMUNERAÇÃO SEM 13"}, {&t.sobre13, "REMUNERAÇÃO 13"}, {&t.retido, "VALOR DESCONTADO"},
        {&t.base, "BASE DE CÁLCULO"}, {&t.base13, "BASE DE CÁLCULO 13"}, {&t.rem13, "REMUN. 13o. SALÁRIO PREV SOC"}};
    for (const auto& v : valores)
        if (*v.v < sys::Currency())
            c.add(mensagemNegativo(QStringLiteral("30"), QString::fromUtf8(v.nome)));

    if (!c.vazia()) {
        m_br30 = true;
        m_critica = true;
        return c.texto;
    }

    // The amount withheld goes out only with occurrences 05 to 08; with the others fifteen zeros
    // are written, whatever Set30Valor was given.
    const bool comRetido = ocorre(t.ocorrencia, QStringLiteral("_05_06_07_08_"));
    QString s;
    s.reserve(360);
    s += QStringLiteral("30");
    s += dir(m_he.tipoInscricao, QLatin1Char(' '), 1);
    s += esq(m_he.inscricao, QLatin1Char(' '), 14);
    s += brancos(1);
    s += brancos(14);
    s += esq(t.pis, QLatin1Char(' '), 11);
    s += data8(t.admissao);
    s += esq(QString::number(cat), QLatin1Char('0'), 2);
    s += dir(FuncaoGeral::retira_carac_espec(t.nome), QLatin1Char(' '), 70);
    // A missing number must show as blanks: filling an empty text with zeros would declare a
    // registration of eleven zeros. The card, its series and the class below are guarded the same
    // way.
    s += t.matricula.isEmpty() ? brancos(11) : esq(t.matricula, QLatin1Char('0'), 11);
    const QString ctps = t.ctps.trimmed();
    s += ctps.isEmpty() ? brancos(7) : esq(ctps, QLatin1Char('0'), 7);
    const QString serie = t.serie.trimmed();
    s += serie.isEmpty() ? brancos(5) : esq(serie, QLatin1Char('0'), 5);
    s += data8(t.opcao);
    s += data8(t.nascimento);
    s += dir(t.cbo, QLatin1Char(' '), 5);
    s += centavos15(t.sem13);
    s += centavos15(t.sobre13);
    s += t.classe.trimmed().isEmpty() ? brancos(2) : esq(t.classe, QLatin1Char('0'), 2);
    s += dir(t.ocorrencia, QLatin1Char(' '), 2);
    s += comRetido ? centavos15(t.retido) : zeros(15);
    s += centavos15(t.base);
    s += centavos15(t.base13);
    s += centavos15(t.rem13);
    s += brancos(98);
    s += QLatin1Char('*');
    return s;
}

// ------------------------------------------------------------------ record 32

QString SefipRegistros::Registro32()
{
    // Uses the worker left in place by SetFuncionario and Registro30, so a worker's movements have
    // to be built before the next worker is set.
    m_br32 = false;
    const int mes = m_ha.compMes;
    const int cr = m_ha.codRec;
    const int cat = m_ht.categoria;
    // Month 13 and these two codes carry no movements: the text is empty, no flag is raised and
    // nothing is to be written.
    if (mes == 13 || cr == 145 || cr == 345)
        return {};
    Critica c;
    if (em(cr, {130, 150, 155, 317, 337, 608, 907, 908, 909, 910}) && m_tomadorTipo != QLatin1String("1")
        && m_tomadorTipo != QLatin1String("2"))
        c.primeira(QStringLiteral("O TIPO DE INSCRIÇÃO DO TOMADOR é obrigatório."));

    if (cat == 2) {
        // Category 2 has no admission in this record either; the zero date becomes eight blanks.
        m_ht.admissao = sefipDataZero();
    } else if (em(cat, {1, 3, 4, 5})) {
        if (zero(m_ht.admissao))
            c.add(QStringLiteral("A ADMISSÃO é obrigatória para as categorias de trabalhador") + kCR + QStringLiteral("01, 03, 04 e 05."));
        if (cat == 4 && m_ht.admissao < QDate(1998, 1, 22))
            c.add(QStringLiteral("A ADMISSÃO para a categoria 04 deve ser maior ou igual a 22/01/1998"));
    }
    if (m_h32.codigo.isEmpty())
        c.add(QStringLiteral("Código da movimentação deve ser informado."));

    if (competencia() < 199802) {
        m_h32.indicativo.clear();
    } else if (m_h32.codigo.startsWith(QLatin1Char('I')) || m_h32.codigo.startsWith(QLatin1Char('L'))) {
        if (m_h32.indicativo.trimmed().isEmpty())
            c.add(QStringLiteral("O campo 12 - INDICATIVO RECOLHIMENTO FGTS - é obrigatório") + kCR
                  + QStringLiteral("para os códigos de movimentação \"I\" ou \"L\""));
    } else if (!m_h32.codigo.isEmpty()) {
        m_h32.indicativo.clear();
    }
    // Tested after the clearing above, so an "S" given with a code that does not use the indicator
    // is already gone and raises no message.
    if (m_h32.indicativo == QLatin1String("S") && !em(cat, {1, 3, 4}))
        c.add(QStringLiteral("O campo 12 - INDICATIVO RECOLHIMENTO FGTS - só poderá") + kCR
              + QStringLiteral("ser \"S\" se a categoria do trabalhador for 01, 03, 04."));

    if (!c.vazia()) {
        m_br32 = true;
        m_critica = true;
        return c.texto;
    }
    QString s;
    s.reserve(360);
    s += QStringLiteral("32");
    s += dir(m_he.tipoInscricao, QLatin1Char(' '), 1);
    s += dir(m_he.inscricao, QLatin1Char(' '), 14);
    s += brancos(1);
    s += brancos(14);
    s += esq(m_ht.pis, QLatin1Char(' '), 11);
    s += data8(m_ht.admissao);
    s += esq(QString::number(cat), QLatin1Char('0'), 2);
    s += dir(m_ht.nome, QLatin1Char(' '), 70);
    s += dir(m_h32.codigo, QLatin1Char(' '), 2);
    // Written as received, without the conversion the other dates go through, so the caller must
    // supply eight characters in the order day, month, year.
    s += dir(m_h32.data, QLatin1Char(' '), 8);
    s += esq(m_h32.indicativo, QLatin1Char(' '), 1);
    s += brancos(225);
    s += QLatin1Char('*');
    return s;
}

// ------------------------------------------------------------------ record 90

QString SefipRegistros::Trailler_arquivo()
{
    // Depends on no stored value and has no rules to fail: 2 characters, 51 nines, 306 blanks and
    // the asterisk make 360.
    return QStringLiteral("90") + QString(51, QLatin1Char('9')) + brancos(306) + QLatin1Char('*');
}

} // namespace federal
