// The run over many bonds against each bond's own Calcula, on two copies of
// the same synthetic entity (a few hundred bonds, taxed, with alimony
// pensioners, loans and persons of two bonds), row by row over every table
// the calculation writes; and a run that fails or is cancelled leaving them
// as they were.

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "calculation/CalculoAbertura.h"
#include "calculation/CalculoLote.h"
#include "calculation/MotorFolha.h"
#include "calculation/NovoMesNormal.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "data/AppErrors.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace calculo_lote_test {

namespace {

using calculation::VinculoLote;
using entidade::Perfil;

constexpr int kVinculos = 300;

struct Gravador : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

// Every table the calculation writes, each with the order its rows are compared in.
const struct { const char* tabela; const char* ordem; bool temCodigo; } kTabelas[] = {
    {"FOLHA", "MATRICULA, ANO_REF, MES_REF, TIPOFOLHA, CODIGO", true},
    {"CONCESSAO_ITENS", "MATRICULA, CONC_CD_PROVENTO, CODIGO", true},
    {"CONCESSAO_ITENS_HISTORICO", "MATRICULA, CONC_CD_PROVENTO, CODIGO", true},
    {"BASES", "MATRICULA, ANO, MES, TIPO_FOL", false},
    {"FERIAS", "MATRICULA, ANO_REF, MES_REF, CODIGO", true},
    {"EMPRESTIMO", "CODIGO", true},
};

// One copy of the entity: 2024/05's input rows, taxes, and an alimony
// pensioner for the person of each bond with an instalment deduction and
// dependants (some pensioners' bonds come before the payer's, some after).
struct Banco
{
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;
    Gravador sink;

    explicit Banco(const char* calculosNovos)
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = kVinculos;
        p.impostos = true;
        entidade::gerar(tx, p);
        // The entity's leaves are kept; leave events and automatic vacation records on.
        tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = :N, INS_EVE_LIC_MED = 'S', CAD_FERIAS_AUTOMATICO = 'S', "
                   "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', SALARIO_FAMILIA = '01'",
                   {{"N", QString::fromLatin1(calculosNovos)}});
        // Persons of two bonds where only the first bond takes its taxes over the person's gross: in
        // registration order it would come before the other bond is computed.
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET IRRF_BRUTO_2VINCULOS = 'N', INSS_BRUTO_2VINCULOS = 'N' "
                   "WHERE MOD(CODIGO, 20) = 0");
        db::Query pens(tx, "UPDATE DEPENDENTES SET CD_DESCONTO = :D, CD_PROVENTO = :P, MATRICULA_PENSIONISTA = :M "
                           "WHERE CODIGO = (SELECT MIN(CODIGO) FROM DEPENDENTES WHERE COD_FUNCIO = :F)");
        for (int v = 7; v <= kVinculos; v += 7)
            if (Perfil::parcelasRestantes(v) && Perfil::dependentes(Perfil::pessoa(v)) > 0)
                pens.bind("D", int(entidade::evParcela))
                    .bind("P", int(entidade::evGratificacao))
                    .bind("M", Perfil::matricula(v % 2 ? v + 3 : v - 5))
                    .bind("F", Perfil::pessoa(v))
                    .executeUpdate();
        tx.commitRetaining();
    }

    // The bonds of the entity in the order of their registration.
    std::vector<VinculoLote> vinculos()
    {
        db::Query q(tx, "SELECT MATRICULA, CD_FUNCIONA, CD_NIVSAL, CARGO FROM VINCULOS_FUNCIONARIO ORDER BY MATRICULA");
        q.execute();
        std::vector<VinculoLote> r;
        while (q.next()) {
            VinculoLote v;
            v.matricula = q.value(0).toString();
            v.cdFunciona = q.value(1).toInt();
            if (!q.value(2).isNull())
                v.nivsal = q.value(2).toInt();
            v.cdCargo = q.value(3).toInt();
            r.push_back(v);
        }
        return r;
    }

    // Each bond's own Calcula through the configured engine, in the order given.
    void umAUm(const QString& ano, const QString& mes, const std::vector<VinculoLote>& vinculos)
    {
        const calculation::ConfiguracaoCalculo cfg = calculation::lerConfiguracaoCalculo(tx);
        calculation::PayRowStore store(tx);
        calculation::ContextoCalculo ctx{FuncaoGeral::DbCtx{tx, FuncaoGeral::SqlEnv{}}, store, cfg, "ANA",
                                         QDate(2024, 6, 3), sink};
        calculation::ResumoMensagens resumo;
        ctx.resumo = &resumo;
        const auto motor = calculation::EscolherCalculo(
            calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha}, ctx);
        for (const VinculoLote& v : vinculos)
            motor->Calcula(ano, mes, QString::number(v.cdFunciona), v.matricula,
                           v.nivsal ? QString::number(*v.nivsal) : QString(), QString::number(v.cdCargo), "N",
                           v.tipoDecimo);
        resumo.mostrar(sink);
    }

    void lote(const QString& ano, const QString& mes, const std::vector<VinculoLote>& vinculos,
              const calculation::ProgressoLote& progresso = {})
    {
        calculation::calcularVinculosLote({tx, ano, mes, QChar('N'), std::nullopt, "ANA", QDate(2024, 6, 3), sink},
                                          vinculos, progresso);
    }

    // The highest key of each table (rows above it were written by the run under test).
    std::map<QString, std::int64_t> chaves()
    {
        std::map<QString, std::int64_t> r;
        for (const auto& t : kTabelas)
            if (t.temCodigo)
                r[t.tabela] = db::scalar(tx, QStringLiteral("SELECT COALESCE(MAX(CODIGO), 0) FROM ") + t.tabela).toInt();
        return r;
    }

    // Every column of every row of every table; a key the run gave is shown as
    // "novo", a moment of writing (history rows) is left out.
    std::map<QString, QStringList> estado(const std::map<QString, std::int64_t>& antes)
    {
        std::map<QString, QStringList> r;
        for (const auto& t : kTabelas) {
            db::Query q(tx, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t.tabela, t.ordem));
            q.execute();
            const int codigo = q.columnIndex("CODIGO");
            const std::int64_t limite = t.temCodigo ? antes.at(t.tabela) : 0;
            QStringList& linhas = r[t.tabela];
            while (q.next()) {
                QStringList campos;
                for (int i = 0; i < int(q.columns().size()); ++i) {
                    const db::Value v = q.value(i);
                    if (v.holds<QDateTime>())
                        continue;
                    if (i == codigo && v.toInt() > limite)
                        campos << "novo";
                    else
                        campos << (v.isNull() ? QStringLiteral("null") : v.toString());
                }
                linhas << campos.join('|');
            }
        }
        return r;
    }

    int contar(const char* sql) { return int(db::scalar(tx, QString::fromLatin1(sql)).toInt()); }
};

// The bonds in the order the opening lists them: the bonds whose taxes take the person's gross last.
std::vector<VinculoLote> naOrdemDaAbertura(db::Transaction& tx, std::vector<VinculoLote> vinculos)
{
    QHash<QString, int> peso;
    db::Query q(tx, "SELECT MATRICULA, IIF(IRRF_BRUTO_2VINCULOS = 'S', 2, 0) + IIF(INSS_BRUTO_2VINCULOS = 'S', 1, 0) "
                    "FROM VINCULOS_FUNCIONARIO");
    q.execute();
    while (q.next())
        peso.insert(q.value(0).toString(), int(q.value(1).toInt()));
    std::stable_sort(vinculos.begin(), vinculos.end(), [&](const VinculoLote& a, const VinculoLote& b) {
        return peso.value(a.matricula) < peso.value(b.matricula);
    });
    return vinculos;
}

void mesmasTabelas(const std::map<QString, QStringList>& lote, const std::map<QString, QStringList>& sozinho)
{
    for (const auto& t : kTabelas) {
        const QStringList& a = lote.at(t.tabela);
        const QStringList& b = sozinho.at(t.tabela);
        EXPECT_EQ(a.size(), b.size()) << t.tabela;
        for (int i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) {
                ADD_FAILURE() << t.tabela << " row " << i << "\n  run:      " << a[i].toStdString()
                              << "\n  one bond: " << b[i].toStdString();
                break;
            }
    }
}

class CalculoLoteTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(CalculoLoteTest, AMonthInOneRunLeavesTheSameRowsAsEachBondAlone)
{
    Banco lote(GetParam()), sozinho(GetParam());
    const auto antesLote = lote.chaves();
    const auto antesSozinho = sozinho.chaves();
    ASSERT_EQ(antesLote, antesSozinho);

    // The run gets the bonds in registration order and puts the flagged ones last itself.
    lote.lote("2024", "05", lote.vinculos());
    sozinho.umAUm("2024", "05", naOrdemDaAbertura(sozinho.tx, sozinho.vinculos()));
    mesmasTabelas(lote.estado(antesLote), sozinho.estado(antesSozinho));
    EXPECT_EQ(lote.sink.textos, sozinho.sink.textos);

    // What was compared holds what a run over bonds reads of other bonds.
    EXPECT_GT(lote.contar("SELECT COUNT(*) FROM FOLHA WHERE CPROV = 'IR' AND VL_TOTAL_DSP > 0"), 10);
    EXPECT_GT(lote.contar("SELECT COUNT(*) FROM FOLHA WHERE CPROV = 'IN' AND VL_TOTAL_DSP > 0"), 10);
    EXPECT_GT(lote.contar("SELECT COUNT(*) FROM FOLHA F JOIN DEPENDENTES D ON D.MATRICULA_PENSIONISTA = F.MATRICULA "
                          "WHERE F.CD_PROVENTO = 2 AND F.ANO_REF = '2024' AND F.MES_REF = '05'"),
              3);
    EXPECT_EQ(lote.contar("SELECT COUNT(*) FROM FOLHA WHERE VL_TOTAL_PRO IS NULL AND VL_TOTAL_DSP IS NULL"), 0);
}

TEST_P(CalculoLoteTest, AnOpeningInOneRunLeavesTheSameRowsAsTheCarryForwardThenEachBond)
{
    Banco lote(GetParam()), sozinho(GetParam());
    // May computed first (the opening carries computed rows), alike in both.
    for (Banco* b : {&lote, &sozinho}) {
        b->lote("2024", "05", b->vinculos());
        // Grants changed since: a carried row computed again without change still brings its grant back.
        b->tx.execute("UPDATE CONCESSAO_ITENS SET VALOR = 1 WHERE CONC_CD_PROVENTO = 1 AND MOD(CON_CD_FUNCIONA, 3) = 0");
        b->tx.commitRetaining();
    }
    const auto antesLote = lote.chaves();
    const auto antesSozinho = sozinho.chaves();

    calculation::ParametrosNovoMes p;
    p.ano = "2024";
    p.mes = "06";
    p.anoAnt = "2024";
    p.mesAnt = "05";
    p.usuario = "ANA";
    p.hoje = QDate(2024, 6, 3);
    {
        calculation::NovoMesNormal novo(lote.tx, p);
        const auto lista = novo.vinculosACalcular(novo.executar());
        const calculation::CalculoAbertura abertura{
            FuncaoGeral::DbCtx{lote.tx, FuncaoGeral::SqlEnv{}},
            calculation::Motores{&calculation::criarCalculadorFolha, &calculation::criarUCalculosFolha},
            "2024", "06", "ANA", QDate(2024, 6, 3), lote.sink};
        calculation::calcularVinculosAbertura(abertura, lista, {});
    }
    {
        calculation::NovoMesNormal novo(sozinho.tx, p);
        std::vector<VinculoLote> lista;
        for (const calculation::VinculoACalcular& v : novo.vinculosACalcular(novo.executar())) {
            VinculoLote l;
            l.matricula = v.matricula;
            l.cdFunciona = v.cdFunciona;
            if (!v.cdNivSal.isNull())
                l.nivsal = v.cdNivSal.toInt();
            l.cdCargo = v.cdCargo;
            l.tipoDecimo = calculation::StringTipoDecimo(QString(v.tipoDecimo));
            lista.push_back(l);
        }
        ASSERT_GT(lista.size(), std::size_t(kVinculos / 2));
        sozinho.umAUm("2024", "06", lista);
    }
    mesmasTabelas(lote.estado(antesLote), sozinho.estado(antesSozinho));
    EXPECT_EQ(lote.sink.textos, sozinho.sink.textos);
    EXPECT_GT(lote.contar("SELECT COUNT(*) FROM FOLHA WHERE MES_REF = '06' AND CPROV = 'IR' AND VL_TOTAL_DSP > 0"), 10);
}

TEST_P(CalculoLoteTest, ACancelOrAFailingBondLeavesEveryTableAsBeforeAndASecondRunWorks)
{
    Banco b(GetParam());
    const auto antes = b.chaves();
    const auto inicial = b.estado(antes);
    const std::vector<VinculoLote> vinculos = b.vinculos();

    // Cancelled before bond 40: bonds 1..39 were written, then undone.
    std::vector<int> perguntas;
    EXPECT_THROW(b.lote("2024", "05", vinculos,
                        [&](int n, int total) {
                            perguntas.push_back(n);
                            EXPECT_EQ(total, kVinculos);
                            return n < 40;
                        }),
                 data::Abort);
    EXPECT_EQ(perguntas.size(), 40u);
    mesmasTabelas(b.estado(antes), inicial);

    // Bond 53 (general regime, taxed) copies an organ that does not exist into the rows the run adds.
    const QString falha = Perfil::matricula(53);
    b.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = 99 WHERE MATRICULA = :M", {{"M", falha}});
    const auto comFalha = b.estado(antes);
    try {
        b.lote("2024", "05", vinculos);
        ADD_FAILURE() << "the organ's reference was not refused";
    } catch (const data::Abort&) {
        ADD_FAILURE() << "a failure reported as a cancel";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Erro no cálculo da matrícula %1:\r\r").arg(falha)))
            << e.what();
    }
    mesmasTabelas(b.estado(antes), comFalha);
    EXPECT_TRUE(b.sink.textos.isEmpty()) << b.sink.textos.join('\n').toStdString();

    b.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = 1 WHERE MATRICULA = :M", {{"M", falha}});
    b.lote("2024", "05", vinculos);
    EXPECT_EQ(b.contar("SELECT COUNT(*) FROM FOLHA WHERE VL_TOTAL_PRO IS NULL AND VL_TOTAL_DSP IS NULL"), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, CalculoLoteTest, ::testing::Values("S", "N"));

} // namespace

} // namespace calculo_lote_test
