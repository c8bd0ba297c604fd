// The e-Contas record lines, compared with lines written by hand from the field tables, and
// their readable forms.

#include "courts/UfuncGerarEContas.h"
#include "platform/report/Format.h"

#include <gtest/gtest.h>

namespace registros_econtas_test {

namespace ec = courts::econtas;

QString z(const QString& v, int n) { return v.left(n).rightJustified(n, u'0'); }
QString b(const QString& v, int n) { return v.left(n).leftJustified(n, u' '); }
QString s(int n) { return QString(n, u' '); }
sys::Currency reais(const char* t) { return *sys::Currency::parse(QString::fromLatin1(t)); }

TEST(RegistrosEContas, CabecalhoPorAnoEReboque)
{
    const QString uso = QString(50, u'X');
    ec::Registro000Dados r{"1", "2016", "150140", ec::versaoLayout("2016"), "1234567", "402", "31082016", " ", uso};
    const QString h2016 = ec::Registro000(r);
    EXPECT_EQ(h2016, "000" + z("1", 10) + " " + "2016" + "150140" + "  " + "FPG201600" + "1234567" + "402" + "31082016"
                         + " " + " " + uso + "*");
    EXPECT_EQ(h2016.size(), ec::k000);
    EXPECT_EQ(h2016.mid(26, 9), "FPG201600");

    r.exercicio = "2014";
    r.versaolayout = ec::versaoLayout("2014");
    r.codigomunicipio = "140";
    const QString h2014 = ec::Registro000(r);
    EXPECT_EQ(h2014, "000" + z("1", 10) + " 2014" + "140" + "  " + "FPG200802" + "1234567" + "402" + "31082016" + "  " + uso
                         + "*");
    EXPECT_EQ(h2014.size(), ec::k000Ate2014);

    const QString t = ec::Registro999("57");
    EXPECT_EQ(t, "999000000005" "7*");
    EXPECT_EQ(t.size(), ec::k999);
}

TEST(RegistrosEContas, UnidadesECargo)
{
    const ec::Linha u = ec::Registro010({"12345", "7", "PREFEITURA MUNICIPAL", "2", "1234", "12345678000199"});
    EXPECT_EQ(u.registro, "010" + z("12345", 10) + " " + z("7", 5) + b("PREFEITURA MUNICIPAL", 60) + "02" + z("1234", 7)
                              + " " + "12345678000199" + "*");
    EXPECT_EQ(u.registro.size(), ec::k010);
    EXPECT_EQ(u.relatorio, "7 - PREFEITURA MUNICIPAL Cód. EContas: 1234      ");

    const ec::Linha o = ec::Registro020({"3", "12", "GABINETE", "55"});
    EXPECT_EQ(o.registro, "020" + z("3", 10) + " " + z("12", 5) + b("GABINETE", 60) + z("55", 7) + "*");
    EXPECT_EQ(o.registro.size(), ec::k020);
    EXPECT_EQ(o.relatorio, "12 - GABINETE(Código no EContas: 55)");

    // A six-digit post code keeps its first five.
    const ec::Linha c =
        ec::Registro030({"4", "123456", "PROFESSOR", "3", "12", "LEI 1/2015", QDate(2015, 2, 3)});
    EXPECT_EQ(c.registro, "030" + z("4", 10) + " " + "12345" + b("PROFESSOR", 60) + " " + "03" + "00012"
                              + b("LEI 1/2015", 10) + "03022015" + "*");
    EXPECT_EQ(c.registro.size(), ec::k030);
    EXPECT_EQ(c.relatorio, "Cod. Cargo: 12345 - " + b("PROFESSOR", 30) + "  Tot. Vagas: 0012  Num. Ato: LEI 1/2015 "
                                                                           "Dta Ato: 03/02/2015");
    // No act date: the empty date.
    EXPECT_EQ(ec::Registro030({"4", "1", "X", "3", "1", "", QDate()}).registro.mid(97, 8), "30121899");
}

TEST(RegistrosEContas, Servidor)
{
    const QString nome70 = QString(60, u'A') + QString(10, u'B');
    const ec::Linha l = ec::Registro040(
        {"5", "123", "12345678901", nome70, "2", "30121899", "01022010", "30121899", "1234567890"});
    EXPECT_EQ(l.registro, "040" + z("5", 10) + " " + "00123" + "12345678901" + QString(60, u'A') + "2" + "30121899"
                              + "01022010" + s(8) + " " + " 1234567890" + "*");
    EXPECT_EQ(l.registro.size(), ec::k040);
    EXPECT_EQ(l.relatorio, "Matrícula   : 123 Nome: " + QString(30, u'A') + " CPF : 12345678901 PIS/PASEP:  1234567890 "
                           "SEXO: 2     \rNascimento  : 30/12/1899 Dta. Admiss.: 01/02/2010 Dta. Deslig.:   /  /    ");
    // A real dismissal is written; a short CPF keeps the record's length.
    const ec::Linha d = ec::Registro040({"5", "123", "123", "ANA", "1", "01011980", "01022010", "31122015", "12345678901"});
    EXPECT_EQ(d.registro.mid(107, 8), "31122015");
    EXPECT_EQ(d.registro.mid(19, 11), b("123", 11));
    EXPECT_EQ(d.registro.size(), ec::k040);
}

TEST(RegistrosEContas, Pagamento)
{
    ec::Registro041Dados p;
    p.sequencial = "6";
    p.tipopagamento = "1";
    p.dtapagamento = "31012016";
    p.remuneracaobase = reais("5.07");
    p.totalgratificacaofuncao = reais("1234.5");
    p.totaloutrasremuneracoes = reais("0.019"); // truncated: 1 centavo
    p.totaldescontos = reais("-12.34");
    p.contriprevidenciaria = reais("0");
    p.irrf = reais("1234567.89");
    p.dependentesIR = "3";
    p.pagfundeb = "";
    p.situacao = "1";
    p.codcargo = "12";
    p.numprocessotcm = "4/5-6";
    p.descTipoPag = "MENSAL";
    const ec::Linha l = ec::Registro041(p);
    EXPECT_EQ(l.registro, "041" + z("6", 10) + " " + "1" + "31012016" + "000000000507" + "000000123450" + "000000000001"
                              + "-00000001234" + "000000000000" + "000123456789" + "03" + "2" + " " + "01" + "00012"
                              + "456" + s(9) + "*");
    EXPECT_EQ(l.registro.size(), ec::k041);
    const QString esperado = QString("Tipo Pagto.     :1 - ") + b("MENSAL", 30) + " Dta. Pagto.     : 31/01/2016 \r"
                             + b("Rem Base        :       5,07", 30) + " " + b("Tot. Grat. Func :   1.234,50", 30) + " \r"
                             + b("Tot. Outras. Rem:       0,01", 30) + " " + b("Tot. Descto.    :     -12,34", 30) + " \r"
                             + b("Tot. Prev.      :       0,00", 30) + " " + b("IRRF            : 1.234.567,89", 30)
                             + " \r" + "Ind. Fundeb: 2" + s(11) + "Situação: 1" + s(4) + "Cod. Cargo: 12   "
                             + " Nr. Proc.: " + b("4/5-6", 12) + " ";
    EXPECT_EQ(l.relatorio.toStdString(), esperado.toStdString());
}

TEST(RegistrosEContas, DiariaEDetalhe)
{
    const ec::Linha d = ec::Registro042({"7", "10022016", reais("150.5"), "ATO 9", "01022016", "CURSO", "BELEM",
                                         "03022016", "05022016"});
    EXPECT_EQ(d.registro, "042" + z("7", 10) + " " + "10022016" + "000000015050" + b("ATO 9", 10) + "01022016"
                              + b("CURSO", 100) + b("BELEM", 50) + "03022016" + "05022016" + "*");
    EXPECT_EQ(d.registro.size(), ec::k042);
    EXPECT_EQ(d.relatorio, "Dta. Pag    : 10/02/2016 Vl. Diária  : 000000015050 Num. Ato    : " + b("ATO 9", 10)
                               + " Dta. Ato    : 01/02/2016 \rMotivo      : " + b("CURSO", 100) + " \rDestino     : "
                               + b("BELEM", 50) + " \rDta. Início : 03/02/2016 Dta. Fim    : 05/02/2016");

    const ec::Linha g = ec::Registro043({"8", "1", "3", reais("1234.56"), "00", reais("0"), "CHEFIA", ""});
    EXPECT_EQ(g.registro, "043" + z("8", 10) + " " + "00001" + "03" + "000000123456" + "00" + "000000000000" + "*");
    EXPECT_EQ(g.registro.size(), ec::k043);
    EXPECT_EQ(g.relatorio, "Tp. Grat. Func.: 3 - " + b("CHEFIA", 60) + " Vl. Grat. Func.:    1.234,56 ");
    const ec::Linha o = ec::Registro043({"9", "2", "", reais("0"), "12", reais("7"), "", "PLANTAO"});
    EXPECT_EQ(o.registro.mid(19, 2), "00");
    EXPECT_EQ(o.relatorio, "Tp. Outra. Rem.:12 - " + b("PLANTAO", 60) + " Vl. Outra. Rem.:        7,00");
}

// The summary's amounts: truncated centavos with Brazilian separators, as the report masks print them.
TEST(RegistrosEContas, ValoresDoResumo)
{
    for (const char* v : {"0", "0.009", "-0.5", "7", "999.99", "1000", "-1234.567", "12345.6", "999999.99",
                          "1000000", "-1234567.89", "987654321098.76"}) {
        const sys::Currency valor = reais(v);
        const QString texto = report::formatNumber(sys::Currency::fromCents(valor.raw() / 100), "###,###,##0.00");
        EXPECT_EQ(ec::Registro043({"1", "1", "07", valor, "", {}, "X", ""}).relatorio.mid(98).trimmed(), texto) << v;
        EXPECT_EQ(report::formatNumber(sys::Currency::fromCents(valor.raw() / 100), "###,###,###0.00"), texto) << v;
    }
}

} // namespace registros_econtas_test
