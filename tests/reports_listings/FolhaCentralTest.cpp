// The central payroll filter's statements over the small March payroll: each mode's
// rows, the shared conditions with their bound codes, the partial percentage (in the
// listing per row, in the summaries through a factor kept to two places) and the
// bond-type list as the reports print it.

#include "reports/listings/FolhaCentral.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"

#include <gtest/gtest.h>

namespace folha_central_test {

using listings::EscolhasFolhaCentral;
using listings::ModoFolhaCentral;
using listagem_fixture::M;

class FolhaCentralTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        listagem_fixture::inserir(dm.VADIravid);
        // Bond type 23 (general scheme) enters the employer's share.
        dm.VADIravid.execute("update VINCULOS set DESC_PTR = 'S' where CODIGO = 23");
        dm.commitRetaining();
    }

    static EscolhasFolhaCentral marco(ModoFolhaCentral modo)
    {
        EscolhasFolhaCentral e;
        e.modo = modo;
        e.escolhas.ano = QStringLiteral("2026");
        e.escolhas.mes = QStringLiteral("03");
        e.escolhas.tipoFolha = QStringLiteral("N");
        e.escolhas.vinculos = {3, 23};
        return e;
    }

    static QSet<QString> conjunto(const QStringList& l) { return QSet<QString>(l.begin(), l.end()); }

    // The rows of the mode's statement, each as the listed columns joined by "|".
    QStringList linhas(const EscolhasFolhaCentral& e, const QStringList& colunas)
    {
        const listings::Consulta c = listings::consultaFolhaCentral(e);
        db::Query q(dm.VADIravid, c.sql);
        for (const auto& [nome, valor] : c.params)
            q.bind(nome, valor);
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList l;
            for (const QString& col : colunas)
                l << q.value(col).toString().trimmed();
            out << l.join(u'|');
        }
        return out;
    }
};

TEST_F(FolhaCentralTest, ModesAndBondListText)
{
    EXPECT_EQ(listings::modoFolhaCentral(QStringLiteral("RESFOLHAFONTE")), ModoFolhaCentral::ResFolhaFonte);
    EXPECT_EQ(listings::modoFolhaCentral(QStringLiteral("GPS_SETOR")), ModoFolhaCentral::GpsSetor);
    EXPECT_EQ(listings::modoFolhaCentral(QStringLiteral("resfolha")), ModoFolhaCentral::Nenhum);
    EXPECT_EQ(listings::modoFolhaCentral(QString()), ModoFolhaCentral::Nenhum);
    EXPECT_EQ(listings::textoModo(ModoFolhaCentral::Inconsistencia), QStringLiteral("INCONSISTENCIA"));

    EscolhasFolhaCentral e;
    e.escolhas.vinculos = {1, 3, 12};
    EXPECT_EQ(e.vinculosTexto(), QStringLiteral("1 ,3 ,12"));

    EXPECT_EQ(listings::lerPercentualParcial(QStringLiteral("30")), M("30"));
    EXPECT_EQ(listings::lerPercentualParcial(QStringLiteral("12,5")), M("12.5"));
    for (const char* ruim : {"", "abc", "1.2.3", "-5", "30%"})
        EXPECT_FALSE(listings::lerPercentualParcial(QString::fromLatin1(ruim))) << ruim;
}

TEST_F(FolhaCentralTest, ListingBySectorRowsAndPartialPerRow)
{
    const QStringList cols{"MATRICULA", "CD_PROVENTO", "VL_TOTAL_PRO", "VL_TOTAL_DSP"};
    auto e = marco(ModoFolhaCentral::FolhaSetor);
    const QStringList todas = linhas(e, cols);
    // Organ, sector, name: ANA, CARLA, FABIO in sector 1; BRUNO in 12; DAVI in organ 2.
    // Only events in the net pay; DAVI's zero overtime left out; February and the
    // supplementary payroll left out.
    ASSERT_EQ(todas.size(), 14);
    EXPECT_EQ(todas.first(), QStringLiteral("0000001|1|1500.00|0.00"));
    EXPECT_EQ(todas.last(), QStringLiteral("0000004|6|0.00|220.00"));

    e.eventosZerados = true;
    EXPECT_EQ(linhas(e, cols).size(), 15);

    e.eventosZerados = false;
    e.parcial = M("50");
    const QStringList metade = linhas(e, cols);
    ASSERT_EQ(metade.size(), 14);
    EXPECT_EQ(metade.first(), QStringLiteral("0000001|1|750.00|0.00"));
    EXPECT_TRUE(metade.contains(QStringLiteral("0000001|6|0.00|101.75")));
    // 33.33 % of 203.50 is 67.826...: rounded to cents per row.
    e.parcial = M("33.33");
    EXPECT_TRUE(linhas(e, cols).contains(QStringLiteral("0000001|6|0.00|67.83")));
}

TEST_F(FolhaCentralTest, SummariesAndTheirPartialFactor)
{
    const QStringList cols{"CD_PROVENTO", "QTDE_VINC", "TOTAL_PROVENTOS", "TOTAL_DESPESAS", "TOTAL_LIQUIDO"};
    auto e = marco(ModoFolhaCentral::ResFolha);
    QStringList geral = linhas(e, cols);
    geral.sort();
    // Salary: ANA, CARLA, DAVI, FABIO; INSS: five bonds.
    EXPECT_TRUE(geral.contains(QStringLiteral("1|4|5700.00||5700.00"))) << geral.join(u'\n').toStdString();
    EXPECT_TRUE(geral.contains(QStringLiteral("6|5|0.00|775.50|-775.50"))) << geral.join(u'\n').toStdString();

    // 50 % halves the sums; the head count stays.
    e.parcial = M("50");
    geral = linhas(e, cols);
    EXPECT_TRUE(geral.contains(QStringLiteral("1|4|2850.00||2850.00"))) << geral.join(u'\n').toStdString();
    EXPECT_TRUE(geral.contains(QStringLiteral("6|5|0.00|387.75|-387.75"))) << geral.join(u'\n').toStdString();
    // 33.33 % acts as 0.33 on the sums.
    e.parcial = M("33.33");
    EXPECT_TRUE(linhas(e, cols).contains(QStringLiteral("1|4|1881.00||1881.00")));

    // By sector: organ, sector, event kind and order; QTDE is the sum of the debits.
    e = marco(ModoFolhaCentral::ResFolhaSetor);
    const QStringList setor = linhas(e, {"OCODIGO", "SCODIGO", "CD_PROVENTO", "QTDE", "REF"});
    EXPECT_EQ(setor.first(), QStringLiteral("1|1|1|0.00|REF PESSOAL"));
    const QStringList setorSemRef = linhas(e, {"OCODIGO", "SCODIGO", "CD_PROVENTO", "QTDE"});
    EXPECT_EQ(setorSemRef,
              (QStringList{"1|1|1|0.00", "1|1|2|0.00", "1|1|3|0.00", "1|1|6|445.50", "1|1|7|50.00",
                           "1|1|9|150.00", "1|12|6|110.00", "1|12|7|20.00", "2|3|1|0.00", "2|3|6|220.00"}));
    e.modo = ModoFolhaCentral::ResFolhaFonte;
    const listings::Consulta fonte = listings::consultaFolhaCentral(e);
    EXPECT_FALSE(fonte.sql.contains(QStringLiteral("SETOR S")));
    EXPECT_FALSE(fonte.sql.contains(QStringLiteral("S.REF")));
    EXPECT_EQ(linhas(e, {"OCODIGO", "FOCODIGO", "CD_PROVENTO"}).size(), 8);
    e.modo = ModoFolhaCentral::ResFolhaLota;
    EXPECT_EQ(linhas(e, {"OCODIGO", "LCODIGO", "CD_PROVENTO"}).size(), 8);
}

TEST_F(FolhaCentralTest, GuideSectorsNegativeNetAndPayslips)
{
    // Sectors with INSS-incident pay of general-scheme bond types only: sector 12 has none.
    auto e = marco(ModoFolhaCentral::GpsSetor);
    EXPECT_EQ(linhas(e, {"CODIGO", "NOME_SET"}), (QStringList{"1.1|PESSOAL", "2.3|POSTO DE SAUDE"}));

    // BRUNO has debits only.
    e.modo = ModoFolhaCentral::Inconsistencia;
    e.eventosZerados = true; // never brings zero rows in
    EXPECT_EQ(linhas(e, {"MATRICULA", "NOME", "LIQ"}), QStringList{"0000002|BRUNO|-130.00"});

    // Payslips by name; an event brings whole bonds; a bank narrows to its bonds.
    e = marco(ModoFolhaCentral::ContraCheque);
    e.ordem = QStringLiteral("1 - Nome");
    QStringList cc = linhas(e, {"MATRICULA", "COD_PROV"});
    ASSERT_EQ(cc.size(), 14);
    EXPECT_EQ(cc.mid(0, 7), (QStringList{"0000001|1", "0000001|2", "0000001|3", "0000001|6", "0000001|7",
                                         "0000001|9", "0000002|6"}));
    e.ordem = QStringLiteral("5 - Setor");
    cc = linhas(e, {"CD_SETOR"});
    EXPECT_EQ(cc.last(), QStringLiteral("12"));
    e.evento = QStringLiteral("9");
    EXPECT_EQ(conjunto(linhas(e, {"MATRICULA"})).size(), 1);
    e.evento.clear();
    e.banco = QStringLiteral("104");
    EXPECT_EQ(linhas(e, {"MATRICULA"}), (QStringList{"0000002", "0000002"}));
    e.banco.clear();
    e.conta = data::ComConta::Sim; // paid in a bank: ANA, CARLA, FABIO
    EXPECT_EQ(conjunto(linhas(e, {"MATRICULA"})), (QSet<QString>{"0000001", "0000003", "0000006"}));
    e.conta = data::ComConta::Ambos;
    e.nivel = data::NivelEnsino::Superior; // ANA and DAVI
    EXPECT_EQ(conjunto(linhas(e, {"MATRICULA"})), (QSet<QString>{"0000001", "0000004"}));

    // The listing by posting has the same rows as the payslips but the zero line under the box.
    e = marco(ModoFolhaCentral::FolhaLotacao);
    e.eventosZerados = true;
    EXPECT_EQ(linhas(e, {"MATRICULA"}).size(), 15);
}

TEST_F(FolhaCentralTest, HostileOrMissingChoicesAreRefused)
{
    struct Caso
    {
        const char* nome;
        std::function<void(EscolhasFolhaCentral&)> mudar;
        const char* mensagem;
    };
    const std::vector<Caso> casos{
        {"no bond type", [](EscolhasFolhaCentral& e) { e.escolhas.vinculos.clear(); },
         "Selecione pelo menos um tipo de vínculo."},
        {"organ with SQL", [](EscolhasFolhaCentral& e) { e.escolhas.orgao = QStringLiteral("1 OR 1=1"); }, nullptr},
        {"bank with a quote", [](EscolhasFolhaCentral& e) { e.banco = QStringLiteral("1'"); }, nullptr},
        {"event not a number", [](EscolhasFolhaCentral& e) { e.evento = QStringLiteral("9)"); }, nullptr},
    };
    for (const auto& c : casos) {
        auto e = marco(ModoFolhaCentral::FolhaSetor);
        c.mudar(e);
        const QString msg = listings::validarFolhaCentral(e);
        EXPECT_FALSE(msg.isEmpty()) << c.nome;
        if (c.mensagem)
            EXPECT_EQ(msg, QString::fromUtf8(c.mensagem));
        EXPECT_THROW(listings::consultaFolhaCentral(e), data::FiltroBaseErro) << c.nome;
    }
    // The modes that run no statement here, and none.
    for (const auto m : {ModoFolhaCentral::Nenhum, ModoFolhaCentral::Gps, ModoFolhaCentral::Gpm})
        EXPECT_TRUE(listings::consultaFolhaCentral(marco(m)).sql.isEmpty());
}

} // namespace folha_central_test
