#include "courts/UfuncGerarEContas.h"

#include "platform/textfile/Record.h"

namespace courts::econtas {

namespace registros_econtas {

using textfile::Field;
using textfile::Layout;

const QChar kCR = u'\r';

template <class R>
struct C
{
    using F = textfile::Fields<R>;
    using V = typename F::Value;
    static Field<R> Z(int s, int w, const char* n, V v) { return F::N(s, w, QString::fromLatin1(n), std::move(v), w); }
    static Field<R> B(int s, int w, const char* n, V v) { return F::A(s, w, QString::fromLatin1(n), std::move(v), w); }
    // Written as given; a short value is filled with blanks so that the record keeps its length.
    static Field<R> U(int s, int w, const char* n, V v) { return F::A(s, w, QString::fromLatin1(n), std::move(v), w); }
    static Field<R> L(int s, int w, const char* n, V v) { return F::blanksLeft(s, w, QString::fromLatin1(n), std::move(v), w); }
    static Field<R> M(int s, const char* n, std::function<sys::Currency(const R&)> v)
    {
        return F::exact(s, 12, QString::fromLatin1(n), [v](const R& r) { return valorEContas(v(r)); });
    }
    static Field<R> K(int s, const char* t) { return F::literal(s, t); }
    static Field<R> _(int s, int w) { return F::blanks(s, w); }
};

// "dd/mm/yyyy" of a "DDMMYYYY" text, character by character.
QString dmy(const QString& t) { return t.mid(0, 2) + u'/' + t.mid(2, 2) + u'/' + t.mid(4, 4); }

QString corta(const QString& v, int n) { return v.left(n).leftJustified(n, u' '); }

// The amount in reais of its truncated centavos with Brazilian separators, as the summary's masks
// "###,###,###0.00" and "###,###,##0.00" print it: "1.234.567,89", "0,01", "-12,34".
QString reais(sys::Currency v)
{
    const std::int64_t centavos = v.raw() / (sys::Currency::Scale / 100);
    const bool negativo = centavos < 0;
    const std::uint64_t a = negativo ? std::uint64_t(0) - std::uint64_t(centavos) : std::uint64_t(centavos);
    const QString inteiro = QString::number(a / 100);
    QString r;
    r.reserve(inteiro.size() + inteiro.size() / 3 + 4);
    if (negativo)
        r += u'-';
    for (qsizetype i = 0; i < inteiro.size(); ++i) {
        if (i > 0 && (inteiro.size() - i) % 3 == 0)
            r += u'.';
        r += inteiro.at(i);
    }
    r += u',';
    r += QChar(char16_t(u'0' + a % 100 / 10));
    r += QChar(char16_t(u'0' + a % 10));
    return r;
}

QString somenteDigitos(const QString& v)
{
    QString out;
    for (QChar c : v)
        if (c.isDigit())
            out += c;
    return out;
}

QString fundeb(const QString& v) { return v.isEmpty() ? QStringLiteral("2") : v; }

} // namespace registros_econtas

using namespace registros_econtas;

QString versaoLayout(const QString& exercicio)
{
    return exercicio > QLatin1String("2014") ? QStringLiteral("FPG") + exercicio + QStringLiteral("00")
                                             : QStringLiteral("FPG200802");
}

QString valorEContas(sys::Currency valor)
{
    const QString c = textfile::cents(valor);
    if (c.startsWith(u'-'))
        return u'-' + c.mid(1).left(11).rightJustified(11, u'0');
    return c.left(12).rightJustified(12, u'0');
}

QString dataEContas(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : kDataVazia; }

QString Registro000(const Registro000Dados& r)
{
    using X = C<Registro000Dados>;
    using R = Registro000Dados;
    auto tabela = [](int municipio) {
        const int d = 6 - municipio;
        return std::vector<Field<R>>{X::K(1, "000"),
                                     X::Z(4, 10, "sequencial", &R::sequencial),
                                     X::_(14, 1),
                                     X::Z(15, 4, "exercicio", &R::exercicio),
                                     X::Z(19, municipio, "codigomunicipio", &R::codigomunicipio),
                                     X::_(25 - d, 2),
                                     X::U(27 - d, 9, "versaolayout", &R::versaolayout),
                                     X::Z(36 - d, 7, "codorgaotcm", &R::codorgaotcm),
                                     X::Z(43 - d, 3, "competencia", &R::competencia),
                                     X::U(46 - d, 8, "datageracao", &R::datageracao),
                                     X::U(54 - d, 1, "retificadora", &R::retificadora),
                                     X::_(55 - d, 1),
                                     X::Z(56 - d, 50, "usoorgao", &R::usoorgao),
                                     X::K(106 - d, "*")};
    };
    static const Layout<R> atual(QStringLiteral("000"), k000, tabela(6));
    static const Layout<R> ate2014(QStringLiteral("000 até 2014"), k000Ate2014, tabela(3));
    return (r.exercicio > QLatin1String("2014") ? atual : ate2014).line(r);
}

Linha Registro010(const Registro010Dados& r)
{
    using X = C<Registro010Dados>;
    using R = Registro010Dados;
    static const Layout<R> l(QStringLiteral("010"), k010,
                             {X::K(1, "010"), X::Z(4, 10, "sequencial", &R::sequencial), X::_(14, 1),
                              X::Z(15, 5, "codigoorgao", &R::codigoorgao), X::B(20, 60, "descricaoug", &R::descricaoug),
                              X::Z(80, 2, "tipoug", &R::tipoug), X::Z(82, 7, "codigotcm", &R::codigotcm), X::_(89, 1),
                              X::Z(90, 14, "cnpjug", &R::cnpjug), X::K(104, "*")});
    return {l.line(r), r.codigoorgao + QStringLiteral(" - ") + r.descricaoug + QStringLiteral(" Cód. EContas: ")
                           + r.codigotcm.leftJustified(10, u' ')};
}

Linha Registro020(const Registro020Dados& r)
{
    using X = C<Registro020Dados>;
    using R = Registro020Dados;
    static const Layout<R> l(QStringLiteral("020"), k020,
                             {X::K(1, "020"), X::Z(4, 10, "sequencial", &R::sequencial), X::_(14, 1),
                              X::Z(15, 5, "codigoorgao", &R::codigoorgao), X::B(20, 60, "descricaoug", &R::descricaoug),
                              X::Z(80, 7, "codigotcm", &R::codigotcm), X::K(87, "*")});
    return {l.line(r), r.codigoorgao + QStringLiteral(" - ") + r.descricaoug + QStringLiteral("(Código no EContas: ")
                           + r.codigotcm + u')'};
}

Linha Registro030(const Registro030Dados& r)
{
    using X = C<Registro030Dados>;
    using R = Registro030Dados;
    static const Layout<R> l(
        QStringLiteral("030"), k030,
        {X::K(1, "030"), X::Z(4, 10, "sequencial", &R::sequencial), X::_(14, 1),
         X::Z(15, 5, "codigocargo", &R::codigocargo), X::B(20, 60, "descricaocargo", &R::descricaocargo), X::_(80, 1),
         X::Z(81, 2, "tipocargo", &R::tipocargo), X::Z(83, 5, "totalvagas", &R::totalvagas),
         X::B(88, 10, "numeroato", &R::numeroato),
         X::U(98, 8, "dataato", [](const R& x) { return dataEContas(x.dataato); }), X::K(106, "*")});
    const QString rel = QStringLiteral("Cod. Cargo: ") + corta(r.codigocargo, 5) + QStringLiteral(" - ")
                        + corta(r.descricaocargo, 30) + QStringLiteral("  Tot. Vagas: ")
                        + r.totalvagas.rightJustified(4, u'0') + QStringLiteral("  Num. Ato: ") + corta(r.numeroato, 10)
                        + QStringLiteral(" Dta Ato: ") + dmy(dataEContas(r.dataato));
    return {l.line(r), rel};
}

Linha Registro040(const Registro040Dados& r, bool comRelatorio)
{
    using X = C<Registro040Dados>;
    using R = Registro040Dados;
    static const auto demissao = [](const R& x) {
        return x.dtademissao == kDataVazia ? QString(8, u' ') : x.dtademissao;
    };
    static const Layout<R> l(
        QStringLiteral("040"), k040,
        {X::K(1, "040"), X::Z(4, 10, "sequencial", &R::sequencial), X::_(14, 1),
         X::Z(15, 5, "identificador", &R::identificador), X::U(20, 11, "cpf", &R::cpf), X::B(31, 60, "nome", &R::nome),
         X::U(91, 1, "sexo", &R::sexo), X::U(92, 8, "dtanascimento", &R::dtanascimento),
         X::U(100, 8, "datadmisao", &R::datadmisao), X::U(108, 8, "dtademissao", demissao), X::_(116, 1),
         X::L(117, 11, "pispasep", &R::pispasep), X::K(128, "*")});
    if (!comRelatorio)
        return {l.line(r), {}};
    const QString deslig = r.dtademissao.isEmpty() || r.dtademissao == kDataVazia ? QString(8, u' ') : r.dtademissao;
    const QString rel = QStringLiteral("Matrícula   : ") + r.identificador + QStringLiteral(" Nome: ") + corta(r.nome, 30)
                        + QStringLiteral(" CPF : ") + r.cpf + QStringLiteral(" PIS/PASEP: ")
                        + r.pispasep.rightJustified(11, u' ') + QStringLiteral(" SEXO: ") + r.sexo.leftJustified(4, u' ')
                        + QStringLiteral("  ") + kCR + QStringLiteral("Nascimento  : ") + dmy(r.dtanascimento)
                        + QStringLiteral(" Dta. Admiss.: ") + dmy(r.datadmisao).leftJustified(10, u'0')
                        + QStringLiteral(" Dta. Deslig.: ") + dmy(deslig).leftJustified(10, u'0');
    return {l.line(r), rel};
}

Linha Registro041(const Registro041Dados& r)
{
    using X = C<Registro041Dados>;
    using R = Registro041Dados;
    static const Layout<R> l(
        QStringLiteral("041"), k041,
        {X::K(1, "041"), X::Z(4, 10, "sequencial", &R::sequencial), X::_(14, 1),
         X::U(15, 1, "tipopagamento", &R::tipopagamento), X::U(16, 8, "dtapagamento", &R::dtapagamento),
         X::M(24, "remuneracaobase", [](const R& x) { return x.remuneracaobase; }),
         X::M(36, "totalgratificacaofuncao", [](const R& x) { return x.totalgratificacaofuncao; }),
         X::M(48, "totaloutrasremuneracoes", [](const R& x) { return x.totaloutrasremuneracoes; }),
         X::M(60, "totaldescontos", [](const R& x) { return x.totaldescontos; }),
         X::M(72, "contriprevidenciaria", [](const R& x) { return x.contriprevidenciaria; }),
         X::M(84, "irrf", [](const R& x) { return x.irrf; }), X::Z(96, 2, "dependentesIR", &R::dependentesIR),
         X::U(98, 1, "pagfundeb", [](const R& x) { return fundeb(x.pagfundeb); }), X::_(99, 1),
         X::Z(100, 2, "situacao", &R::situacao), X::Z(102, 5, "codcargo", &R::codcargo),
         X::B(107, 12, "numprocessotcm", [](const R& x) { return somenteDigitos(x.numprocessotcm); }),
         X::K(119, "*")});
    auto item = [](const char* rotulo, sys::Currency v) {
        return (QString::fromUtf8(rotulo) + reais(v).rightJustified(10, u' ')).leftJustified(30, u' ')
               + u' ';
    };
    const QString rel =
        QStringLiteral("Tipo Pagto.     :") + r.tipopagamento + QStringLiteral(" - ") + r.descTipoPag.leftJustified(30, u' ')
        + QStringLiteral(" Dta. Pagto.     : ") + dmy(r.dtapagamento) + u' ' + kCR
        + item("Rem Base        : ", r.remuneracaobase) + item("Tot. Grat. Func : ", r.totalgratificacaofuncao) + kCR
        + item("Tot. Outras. Rem: ", r.totaloutrasremuneracoes) + item("Tot. Descto.    : ", r.totaldescontos) + kCR
        + item("Tot. Prev.      : ", r.contriprevidenciaria) + item("IRRF            : ", r.irrf) + kCR
        + QStringLiteral("Ind. Fundeb: ") + fundeb(r.pagfundeb) + QString(11, u' ') + QStringLiteral("Situação: ")
        + r.situacao + QString(4, u' ') + QStringLiteral("Cod. Cargo: ") + r.codcargo.leftJustified(5, u' ')
        + QStringLiteral(" Nr. Proc.: ") + corta(r.numprocessotcm, 12) + u' ';
    return {l.line(r), rel};
}

Linha Registro042(const Registro042Dados& r)
{
    using X = C<Registro042Dados>;
    using R = Registro042Dados;
    static const Layout<R> l(
        QStringLiteral("042"), k042,
        {X::K(1, "042"), X::Z(4, 10, "sequencial", &R::sequencial), X::_(14, 1),
         X::U(15, 8, "dtapagamento", &R::dtapagamento),
         X::M(23, "valordiaria", [](const R& x) { return x.valordiaria; }), X::B(35, 10, "numato", &R::numato),
         X::U(45, 8, "dataato", &R::dataato), X::B(53, 100, "motivo", &R::motivo), X::B(153, 50, "destino", &R::destino),
         X::U(203, 8, "datainicio", &R::datainicio), X::U(211, 8, "datafim", &R::datafim), X::K(219, "*")});
    const QString linha = l.line(r);
    const QString rel = QStringLiteral("Dta. Pag    : ") + dmy(r.dtapagamento) + QStringLiteral(" Vl. Diária  : ")
                        + linha.mid(22, 12) + QStringLiteral(" Num. Ato    : ") + linha.mid(34, 10)
                        + QStringLiteral(" Dta. Ato    : ") + dmy(r.dataato) + u' ' + kCR + QStringLiteral("Motivo      : ")
                        + linha.mid(52, 100) + u' ' + kCR + QStringLiteral("Destino     : ") + linha.mid(152, 50) + u' '
                        + kCR + QStringLiteral("Dta. Início : ") + dmy(r.datainicio) + QStringLiteral(" Dta. Fim    : ")
                        + dmy(r.datafim);
    return {linha, rel};
}

Linha Registro043(const Registro043Dados& r)
{
    using X = C<Registro043Dados>;
    using R = Registro043Dados;
    static const Layout<R> l(QStringLiteral("043"), k043,
                             {X::K(1, "043"), X::Z(4, 10, "sequencial", &R::sequencial), X::_(14, 1),
                              X::Z(15, 5, "identificador", &R::identificador),
                              X::Z(20, 2, "tipogratificacaofuncao", &R::tipogratificacaofuncao),
                              X::M(22, "gratfuncao", [](const R& x) { return x.gratfuncao; }),
                              X::Z(34, 2, "tipooutrasremuneracao", &R::tipooutrasremuneracao),
                              X::M(36, "outrasremuneracao", [](const R& x) { return x.outrasremuneracao; }),
                              X::K(48, "*")});
    const QString rel =
        !r.tipogratificacaofuncao.isEmpty()
            ? QStringLiteral("Tp. Grat. Func.:") + r.tipogratificacaofuncao.left(2).rightJustified(2, u' ')
                  + QStringLiteral(" - ") + r.desctpgratfunc.leftJustified(60, u' ') + QStringLiteral(" Vl. Grat. Func.:")
                  + reais(r.gratfuncao).rightJustified(12, u' ') + u' '
            : QStringLiteral("Tp. Outra. Rem.:") + r.tipooutrasremuneracao.left(2).rightJustified(2, u' ')
                  + QStringLiteral(" - ") + r.desctpoutrem.leftJustified(60, u' ') + QStringLiteral(" Vl. Outra. Rem.:")
                  + reais(r.outrasremuneracao).rightJustified(12, u' ');
    return {l.line(r), rel};
}

QString Registro999(const QString& sequencial)
{
    struct R
    {
        QString sequencial;
    };
    using X = C<R>;
    static const Layout<R> l(QStringLiteral("999"), k999,
                             {X::K(1, "999"), X::Z(4, 10, "sequencial", &R::sequencial), X::K(14, "*")});
    return l.line(R{sequencial});
}

} // namespace courts::econtas
