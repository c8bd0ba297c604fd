// A rescission's thirteenth paid in a normal payroll, read back from every place
// that splits the month from the thirteenth: the listing by sector's totals
// against the GPS guides, RAIS, DIRF and MANAD. One bond computed by the real
// calculation (RescisaoComDecimoCaso.h): month 1.666,67, thirteenth 1.250,00
// (DP 416,67 + DI 833,33), INSS 125,69 on the month and 93,75 on the
// thirteenth.

#include "../calculation/RescisaoComDecimoCaso.h"

#include "calculation/ImpostosMotor.h"
#include "federal/DirfGeracao.h"
#include "federal/Guias.h"
#include "federal/GuiasDetalhe.h"
#include "federal/ManadGeracao.h"
#include "federal/RaisGeracao.h"
#include "reports/listings/EncargosFolhaSetor.h"
#include "reports/listings/FolhaAgrupamento.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace decimo_rescisao_test {

using rescisao_decimo_caso::Figuras;
using rescisao_decimo_caso::M;
using sys::Currency;

QStringList lerLinhas(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<sem arquivo>")};
    QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// One database for the suite: the rescission is computed once, every test reads it back.
class DecimoRescisao : public ::testing::Test
{
protected:
    static inline instalacao_nova::InstalacaoNova* e = nullptr;
    static inline bool calculado = false;

    static void SetUpTestSuite()
    {
        e = new instalacao_nova::InstalacaoNova;
        calculado = rescisao_decimo_caso::calcular(*e);
        // The registers the declarations ask of a bond and its entity.
        e->tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = '12056412547', CTPS = '1234567', SERIE_CTPS = '001', "
                      "UF_CTPS = 'CE', RACA_COR = '2'");
        e->tx.execute("UPDATE PARAMS_SYSTEM SET UF = 'CE'");
        e->tx.commitRetaining();
    }
    static void TearDownTestSuite()
    {
        delete e;
        e = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(calculado) << e->mensagens.textos.join('|').toStdString();
        ASSERT_TRUE(pasta.isValid());
    }

    // The payroll pays and withholds what the case says, as the payslip prints it.
    void conferirFolha()
    {
        const Figuras f;
        EXPECT_EQ(rescisao_decimo_caso::soma(*e, "SB"), f.mes);
        EXPECT_EQ(rescisao_decimo_caso::soma(*e, "DP"), f.dp);
        EXPECT_EQ(rescisao_decimo_caso::soma(*e, "DI"), f.di);
        EXPECT_EQ(rescisao_decimo_caso::soma(*e, "IN"), f.inssMes);
        EXPECT_EQ(rescisao_decimo_caso::soma(*e, "ID"), f.inssDecimo);
    }

    data::FiltroBaseEscolhas escolhas() const
    {
        data::FiltroBaseEscolhas x;
        x.ano = QStringLiteral("2027");
        x.mes = QStringLiteral("02");
        x.tipoFolha = QStringLiteral("N");
        x.vinculos = {1};
        return x;
    }

    QTemporaryDir pasta;
};

// The listing by sector, its organ's summary and its listing by bond count the employees' INSS
// with the thirteenth's, as both GPS guides do: their "Total GPS" is the guide's total.
TEST_F(DecimoRescisao, ListingTotalGpsEqualsTheGuides)
{
    conferirFolha();
    const Figuras f;
    db::Transaction& tx = e->tx;

    // The GPS guide of the guides' menu, from the contribution view.
    federal::ParametrosGuia g;
    g.escolhas = escolhas();
    g.entidade = 1;
    const data::CondicaoFiltro consulta = federal::consultaGuia(g);
    db::Query q(tx, consulta.sql);
    for (const auto& [nome, valor] : consulta.params)
        q.bind(nome, valor);
    q.execute();
    ASSERT_TRUE(q.next());
    const Currency guia = q.value(QStringLiteral("VALOR")).toCurrency();
    EXPECT_EQ(q.value(QStringLiteral("EMPREGADOS")).toCurrency(), f.inss);
    q.close();
    // The guide the listings' menu prints.
    federal::EntradaDetalhe d;
    d.escolhas = escolhas();
    const federal::ValoresGpsDetalhe detalhe = federal::valoresGpsDetalhe(tx, d);
    EXPECT_EQ(detalhe.empregados, f.inss);

    calculation::MotorImpostos motor{tx};
    const data::TaxasPatronais taxas = data::lerTaxasPatronais(tx, "2027", "02");
    // The listing by bond holds its employer shares to four places: its total is the guide's
    // but for that rounding, so only its employees' INSS is compared.
    struct Caso
    {
        const char* nome;
        bool porVinculo, soVinculo;
    };
    for (const Caso& c : {Caso{"por setor", false, false}, Caso{"por setor e vínculo", true, false},
                          Caso{"por vínculo", false, true}}) {
        SCOPED_TRACE(c.nome);
        listings::OpcoesFolhaSetor o;
        o.escolhas = escolhas();
        o.tipoFolhaTexto = QStringLiteral("N - FOLHA");
        o.porVinculo = c.porVinculo;
        o.soVinculo = c.soVinculo;
        o.resumoGeral = !c.soVinculo;
        const listings::EncargosFolhaSetor encargos(tx, o, taxas, motor, nullptr);
        // Organ 1 and sector 1, or bond type 1 by bond; sector 1 and bond type 1 split by bond type.
        QStringList chave = {QStringLiteral("1"), QStringLiteral("1")};
        if (c.porVinculo)
            chave << QStringLiteral("1");
        const data::ValoresGrupo& s = encargos.setor(chave);
        EXPECT_EQ(s.valor(QStringLiteral("empregados")), f.inss);
        if (!c.soVinculo)
            EXPECT_EQ(s.valor(QStringLiteral("gps")), guia);
        if (o.resumoGeral) {
            const data::ValoresGrupo& org = encargos.orgao(QStringLiteral("1"));
            EXPECT_EQ(org.valor(QStringLiteral("empregados")), f.inss);
            EXPECT_EQ(org.valor(QStringLiteral("gps")), guia);
        }
    }
    // The listing grouped as the operator chooses.
    listings::OpcoesFolhaAgrupamento a;
    a.escolhas = escolhas();
    a.agrupamento = listings::AgrupamentoFlexivel::OrgaoSetor;
    const listings::EncargosFolhaAgrupamento agrupada(tx, a, motor, nullptr);
    EXPECT_EQ(agrupada.grupo({QStringLiteral("1"), QStringLiteral("1")}).valor(QStringLiteral("empregados")), f.inss);
}

// RAIS: the month's remuneration of the dismissal's month holds the month alone; the
// thirteenth the rescission paid is the final instalment's, of that month.
TEST_F(DecimoRescisao, RaisDeclaresTheThirteenthAsTheFinalInstalment)
{
    federal::ParametrosRais p;
    p.anoBase = QStringLiteral("2027");
    p.indRet = QStringLiteral("2");
    p.mesBase = QStringLiteral("05");
    p.proprietarios = QStringLiteral("0");
    p.tipoPonto = QStringLiteral("01");
    p.caminho = pasta.filePath(QStringLiteral("RAIS.DEC"));
    p.arquivoErros = pasta.filePath(QStringLiteral("Erros.txt"));
    p.hoje = QDate(2028, 2, 3);
    federal::gerarRais(e->tx, p);
    const QStringList l = lerLinhas(p.caminho);
    ASSERT_EQ(l.size(), 4) << l.join('\n').toStdString();
    const QString& v = l[2];
    const auto pos = [&v](int de, int ate) { return v.mid(de - 1, ate - de + 1); };
    struct Campo
    {
        const char* nome;
        int de, ate;
        const char* valor;
    };
    for (const Campo& c : {Campo{"janeiro", 163, 171, "000000000"}, Campo{"fevereiro", 172, 180, "000166667"},
                           Campo{"março", 181, 189, "000000000"}, Campo{"13º adiantamento e mês", 271, 281, "00000000000"},
                           Campo{"13º final e mês", 282, 292, "00012500002"}})
        EXPECT_EQ(pos(c.de, c.ate), QString::fromLatin1(c.valor)) << c.nome;
}

// DIRF: the thirteenth, its INSS and its tax in the thirteenth's column, the month's alone in February's.
TEST_F(DecimoRescisao, DirfDeclaresTheThirteenthInItsColumn)
{
    federal::ParametrosDirf p;
    p.caminho = pasta.filePath(QStringLiteral("DIRF.TXT"));
    p.arquivoErros = pasta.filePath(QStringLiteral("errodirf.txt"));
    p.anoCalendario = QStringLiteral("2027");
    p.cpfResp = QStringLiteral("123");
    p.nomeResp = QStringLiteral("MARIA");
    p.dddResp = QStringLiteral("85");
    p.telResp = QStringLiteral("32120000");
    p.emailResp = QStringLiteral("a@b.c");
    p.cpfRespCnpj = QStringLiteral("98765432100");
    p.natDec = QStringLiteral("2");
    p.regra = federal::RegraDirf::Todos;
    federal::processaDirf(e->tx, p);
    const QStringList l = lerLinhas(p.caminho);
    const auto serie = [&l](const char* tipo) {
        for (const QString& x : l)
            if (x.startsWith(QString::fromLatin1(tipo) + u'|'))
                return x.section(u'|', 1, 13).split(u'|');
        return QStringList();
    };
    struct Caso
    {
        const char* tipo;
        qint64 fevereiro, decimo; // cents
    };
    for (const Caso& c : {Caso{"RTRT", 166667, 125000}, Caso{"RTPO", 12569, 9375}}) {
        SCOPED_TRACE(c.tipo);
        const QStringList s = serie(c.tipo);
        ASSERT_EQ(s.size(), 13) << l.join('\n').toStdString();
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(s[i].toLongLong(), i == 1 ? c.fevereiro : i == 12 ? c.decimo : 0) << "coluna " << i + 1;
    }

    // The income statement's figures agree with the declaration.
    db::Query q(e->tx, "SELECT TRIM(TIPO) || ' ' || MES_REF, TOTAL FROM DADOS_IRRF('2027') ORDER BY 1");
    q.execute();
    QStringList figuras;
    while (q.next())
        figuras << q.value(0).toString() + u' ' + q.value(1).toCurrency().toString(2);
    // (The thirteenth's tax row is there, at zero: the thirteenth's income is below the first band.)
    EXPECT_EQ(figuras, (QStringList{"DECIMO_IRRF 13 0.00", "DECIMO_PREV 13 93.75", "DECIMO_VALOR 13 1250.00",
                                    "PREV_OFIC 02 125.69", "RENDIMENTOS 02 1666.67"}));
}

// MANAD: the rescission's thirteenth items are the thirteenth's base for INSS and income tax,
// and its INSS is a contribution, as the month's.
TEST_F(DecimoRescisao, ManadMarksTheThirteenthsItems)
{
    federal::ParametrosManad p;
    p.inicio = QDate(2027, 1, 1);
    p.fim = QDate(2027, 12, 31);
    p.finalidade = QStringLiteral("62");
    p.contabilista.nome = QStringLiteral("JOSE");
    p.contabilista.crc = QStringLiteral("CE-1");
    p.contabilista.dtaIni = QDate(2027, 1, 1);
    p.empresaTecnica.nome = QStringLiteral("FIRMA");
    p.empresaTecnica.dtaIniServ = QDate(2027, 1, 1);
    p.empresaTecnica.dtaFimServ = QDate(2027, 12, 31);
    p.caminho = pasta.filePath(QStringLiteral("manad.txt"));
    federal::gerarManad(e->tx, p);
    QHash<QString, QString> indicadores; // event code: "IRRF/PS"
    for (const QString& x : lerLinhas(p.caminho))
        if (x.startsWith(QLatin1String("K300|")))
            indicadores.insert(x.section(u'|', 6, 6), x.section(u'|', 9, 9) + u'/' + x.section(u'|', 10, 10));
    struct Caso
    {
        const char* evento;
        const char* nome;
        const char* esperado;
    };
    for (const Caso& c : {Caso{"1", "salário", "1/1"}, Caso{"19", "13º proporcional", "2/2"},
                          Caso{"20", "13º indenizado", "2/2"}, Caso{"11", "INSS", "1/3"},
                          Caso{"12", "INSS do 13º", "3/3"}})
        EXPECT_EQ(indicadores.value(QString::fromLatin1(c.evento)), QString::fromLatin1(c.esperado)) << c.nome;
}

} // namespace decimo_rescisao_test
