// The generated payrolls (thirteenth advance and final, salary advance,
// vacation advance) written as the opening writes them (every bond's item
// rows, then one run over the bonds) against the older way (each bond's item
// row and at once its own calculation, the vacation advance computed after
// each of its two rows), on two copies of the same taxed synthetic entity,
// row by row.

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "calculation/CalculoLote.h"
#include "calculation/GeracaoFolha.h"
#include "calculation/MotorFolha.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"

#include <gtest/gtest.h>

namespace {

using calculation::VinculoLote;

struct Gravador : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

struct Caso
{
    char tipoFolha;
    char tipoDecimo;
    const char* evento;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.tipoFolha << '/' << c.tipoDecimo; }

// One copy: 60 bonds with taxes, May computed, the June payroll's filter answers.
struct Copia
{
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;
    Gravador sink;
    calculation::ParametrosGeracao p;
    calculation::RespostasFiltroFolha respostas;

    explicit Copia(const Caso& c)
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros e;
        e.vinculos = 60;
        e.impostos = true;
        entidade::gerar(tx, e);
        // The installation's history starts before 2024 (one normal row of December 2023): the thirteenth reads
        // no month the database does not hold, and the run is compared with each bond at once on held months.
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) SELECT FIRST 1 "
                   "DAT_GERAR, '2023', '12', USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, "
                   "FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, "
                   "CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO FROM FOLHA WHERE TIPOFOLHA = 'N' "
                   "ORDER BY CODIGO");
        tx.execute("DELETE FROM AFASTAMENTO");
        tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S', INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'S', "
                   "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', SALARIO_FAMILIA = '01', ADIANT_DECIMO = '01'");
        tx.execute("UPDATE PROVENTOS SET VALOR_FIXO = 'S', VALOR = 40, BASE_SALMIN = 'N', TIPOBASE = '01' "
                   "WHERE CPROV = 'AS'");
        std::vector<VinculoLote> todos;
        db::Query q(tx, "SELECT MATRICULA, CD_FUNCIONA, CD_NIVSAL, CARGO FROM VINCULOS_FUNCIONARIO ORDER BY MATRICULA");
        q.execute();
        while (q.next()) {
            VinculoLote v;
            v.matricula = q.value(0).toString();
            v.cdFunciona = q.value(1).toInt();
            v.nivsal = q.value(2).toInt();
            v.cdCargo = q.value(3).toInt();
            todos.push_back(v);
        }
        calculation::calcularVinculosLote({tx, "2024", "05", QChar('N'), std::nullopt, "ANA", QDate(2024, 5, 3), sink},
                                          todos);
        tx.commitRetaining();
        p.ano = "2024";
        p.mes = "06";
        p.tipoFolha = QChar::fromLatin1(c.tipoFolha);
        p.tipoDecimo = QChar::fromLatin1(c.tipoDecimo);
        p.usuario = "ANA";
        p.hoje = QDate(2024, 6, 3);
        respostas.vinculos = {1, 2, 3, 4};
        respostas.evento = QString::fromLatin1(c.evento);
    }

    // Every column of the rows of the payroll and of the vacation records but their keys.
    QStringList estado()
    {
        QStringList r;
        for (const char* sql : {"SELECT * FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '06' "
                                "ORDER BY MATRICULA, CD_PROVENTO",
                                "SELECT * FROM FERIAS ORDER BY MATRICULA, ANO_REF, MES_REF"}) {
            db::Query q(tx, QString::fromLatin1(sql));
            q.execute();
            const int codigo = q.columnIndex("CODIGO");
            while (q.next()) {
                QStringList campos;
                for (int i = 0; i < int(q.columns().size()); ++i)
                    if (i != codigo)
                        campos << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
                r << campos.join('|');
            }
        }
        return r;
    }
};

class GeracaoFolhaTest : public ::testing::TestWithParam<Caso>
{
};

TEST_P(GeracaoFolhaTest, RowsFirstThenOneRunLeaveWhatEachBondAtOnceLeft)
{
    Copia opening(GetParam()), antes(GetParam());

    // The opening: every bond's rows, then the bonds in one run.
    const auto lista = calculation::vinculosDaGeracao(opening.tx, opening.p, opening.respostas);
    ASSERT_GT(lista.size(), 40u);
    const auto eventos = calculation::eventosDaGeracao(opening.tx, opening.p, opening.respostas);
    const auto vinculos = calculation::gerarItens(opening.tx, opening.p, eventos, lista, {});
    ASSERT_EQ(vinculos.size(), lista.size());
    calculation::calcularVinculosLote({opening.tx, "2024", "06", opening.p.tipoFolha, calculation::Motor::Novo, "ANA",
                                       QDate(2024, 6, 3), opening.sink},
                                      vinculos);

    // Each bond at once: its row, its calculation; for the vacation advance after each of its rows.
    const calculation::ConfiguracaoCalculo cfg = calculation::lerConfiguracaoCalculo(antes.tx);
    calculation::PayRowStore store(antes.tx);
    calculation::ContextoCalculo ctx{FuncaoGeral::DbCtx{antes.tx, FuncaoGeral::SqlEnv{}}, store, cfg, "ANA",
                                     QDate(2024, 6, 3), antes.sink};
    calculation::ResumoMensagens resumo;
    ctx.resumo = &resumo;
    const auto motor = calculation::EscolherCalculo(
        calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha}, ctx,
        calculation::Motor::Novo);
    for (const auto& v : calculation::vinculosDaGeracao(antes.tx, antes.p, antes.respostas))
        for (const std::int64_t evento : calculation::eventosDaGeracao(antes.tx, antes.p, antes.respostas))
            for (const VinculoLote& b : calculation::gerarItens(antes.tx, antes.p, {evento}, {v}, {}))
                motor->Calcula("2024", "06", QString::number(b.cdFunciona), b.matricula,
                               b.nivsal ? QString::number(*b.nivsal) : QString(), QString::number(b.cdCargo),
                               QString(antes.p.tipoFolha), b.tipoDecimo);
    resumo.mostrar(antes.sink);

    const QStringList a = opening.estado();
    QStringList b = antes.estado();
    if (GetParam().tipoFolha == 'F') {
        // Each bond at once gave the first bond of a person of two bonds an
        // income-tax row on its own vacation pay, computed before the second
        // bond had rows; a recalculation of that bond removes it. The run
        // computes with both bonds' rows present, as that recalculation does.
        QStringList dobrado;
        for (const QString& x : b)
            if (!a.contains(x))
                dobrado << x.section('|', 5, 5) + ":" + x.section('|', 7, 7);
        EXPECT_FALSE(dobrado.isEmpty());
        for (const QString& x : dobrado) {
            const int v = x.left(7).toInt();
            EXPECT_TRUE(x.endsWith(":IR") && entidade::Perfil::pessoa(v + 1) == v) << x.toStdString();
        }
        for (const auto& v : calculation::vinculosDaGeracao(antes.tx, antes.p, antes.respostas))
            if (entidade::Perfil::pessoa(v.matricula.toInt() + 1) == v.matricula.toInt())
                motor->Calcula("2024", "06", QString::number(v.cdFunciona), v.matricula,
                               QString::number(v.cdNivSal.toInt()), QString::number(v.cdCargo), "F",
                               calculation::tdNone);
        b = antes.estado();
    }
    for (const QString& x : b)
        if (!a.contains(x))
            ADD_FAILURE() << "only each bond at once: " << x.toStdString();
    for (const QString& x : a)
        if (!b.contains(x))
            ADD_FAILURE() << "only the run: " << x.toStdString();
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "row " << i;
    EXPECT_EQ(opening.sink.textos, antes.sink.textos);
    // What was compared was computed: the generated rows carry amounts, some bonds pay tax.
    EXPECT_EQ(db::scalar(opening.tx, "SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '06' "
                                     "AND VL_TOTAL_PRO IS NULL AND VL_TOTAL_DSP IS NULL").toInt(),
              0);
    EXPECT_GT(db::scalar(opening.tx, "SELECT COUNT(*) FROM FOLHA WHERE ANO_REF = '2024' AND MES_REF = '06' "
                                     "AND CPROV IN ('DS', 'AS', 'FE', 'UT') AND VL_TOTAL_PRO > 0").toInt(),
              40);
}

// No second payment: the June thirteenth advance leaves out the bonds
// dismissed by the month's end and those with a rescission paid in June (their
// rescission pays the proportional thirteenth), and names them; a bond
// dismissed after June stays.
TEST(GeracaoFolhaDesligados, LeavesOutBondsDismissedOrWithARescissionInTheCompetence)
{
    Copia c(Caso{'D', 'A', "14"});
    const auto todos = calculation::vinculosDaGeracao(c.tx, c.p, c.respostas);
    ASSERT_GE(todos.size(), 5u);
    const QString noMes = todos[0].matricula, ultimoDia = todos[1].matricula, comRescisao = todos[2].matricula,
                  depois = todos[3].matricula;
    auto desligar = [&](const QString& mat, const char* data) {
        c.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DATA_DESLIG = :D WHERE MATRICULA = :M",
                     {{"D", QDate::fromString(QString::fromLatin1(data), Qt::ISODate)}, {"M", mat}});
    };
    desligar(noMes, "2024-06-20");
    desligar(ultimoDia, "2024-06-30");
    desligar(depois, "2024-07-01");
    // A rescission paid in June (its record says so) of a bond whose register now holds a later date.
    desligar(comRescisao, "2024-07-05");
    c.tx.execute("INSERT INTO RESCISAO (CODIGO, MATRICULA, DATA_DESLIG, DTA_ADMISS, TIPO, TAVISOPREVIO, "
                 "FERIAS_VENCIDAS, ANO_REF, MES_REF) VALUES (1, :M, '2024-06-12', '2010-01-01', '2', '2', 'N', "
                 "'2024', '06')",
                 {{"M", comRescisao}});

    std::vector<calculation::VinculoGerado> deixados;
    const auto lista = calculation::vinculosDaGeracao(c.tx, c.p, c.respostas, &deixados);
    QStringList fora;
    for (const auto& v : deixados)
        fora << v.matricula;
    EXPECT_EQ(fora, (QStringList{noMes, ultimoDia, comRescisao}));
    EXPECT_EQ(lista.size(), todos.size() - 3);
    bool ficou = false;
    for (const auto& v : lista) {
        EXPECT_FALSE(fora.contains(v.matricula)) << v.matricula.toStdString();
        ficou = ficou || v.matricula == depois;
    }
    EXPECT_TRUE(ficou);
    // The end message names each one.
    const QString msg = calculation::mensagemVinculosDeixados(deixados);
    for (const auto& v : deixados)
        EXPECT_TRUE(msg.contains(v.matricula.trimmed() + " - " + v.nome)) << msg.toStdString();
    EXPECT_TRUE(msg.startsWith("3 vínculo(s)")) << msg.toStdString();
    EXPECT_TRUE(calculation::mensagemVinculosDeixados({}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Folhas, GeracaoFolhaTest,
                         ::testing::Values(Caso{'D', 'A', "14"}, Caso{'D', 'F', "14"}, Caso{'A', 'N', "15"},
                                           Caso{'F', 'N', ""}),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             return std::string(1, i.param.tipoFolha) + i.param.tipoDecimo;
                         });

} // namespace
