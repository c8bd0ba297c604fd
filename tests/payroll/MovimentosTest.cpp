// Employee movements and collective dismissal over a small synthetic entity:
// what each run writes, what it refuses before writing, and that a failure or
// a cancel leaves every table as it was.

#include "EntidadeSintetica.h"
#include "RegistroTribunal.h"
#include "TestDatabase.h"

#include "data/AppErrors.h"
#include "payroll/DesligamentoColetivo.h"
#include "payroll/MovimentacaoFuncionarios.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace payroll;

class Movimentos : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 40;
        p.orgaos = 2;
        entidade::gerar(tx, p);
        // Numbered structure: organ 1 sectors 1-4 and organ 2 sectors 5-8, each with unit and department.
        tx.execute("UPDATE SETOR SET CD_UNID_ORC = CD_ORGAO, CD_DEPTO = 2");
        tx.execute("INSERT INTO HORARIOS_TRABALHO (CODIGO, MANHA_ENTRADA, MANHA_SAIDA, TOLERANCIA) "
                   "VALUES (7, '07:00', '11:00', 0)");
        tx.commitRetaining();
    }

    QString escalar(const QString& sql, const FuncaoGeral::SqlParams& p = {})
    {
        const db::Value v = db::scalar(tx, sql, p);
        return v.isNull() ? QStringLiteral("null") : v.toString().trimmed();
    }

    QStringList linhas(const char* sql)
    {
        QStringList r;
        db::Query q(tx, QString::fromLatin1(sql));
        q.execute();
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < int(q.columns().size()); ++i)
                c << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
            r << c.join(u'|');
        }
        return r;
    }
    QStringList folha()
    {
        return linhas("SELECT CODIGO, MATRICULA, CD_PROVENTO, CD_SETOR, CD_ORGAO, CD_LOTA, QUANTIDADE, BASE_CALCULO "
                      "FROM FOLHA ORDER BY CODIGO");
    }

    // Every row of the tables a run may touch, one text each.
    QStringList tabelas()
    {
        QStringList r = folha();
        const char* consultas[] = {
            "SELECT MATRICULA, CARGO, FUNCAO, CD_NIVSAL, ORGAO, CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, "
            "ID_HORARIO, DATA_DESLIG, COD_DESLIG, MOTIV_AFAST, ATIVO, PROCESSA FROM VINCULOS_FUNCIONARIO ORDER BY CODIGO",
            "SELECT MATRICULA, NUM_EXPED, NUM_EXPED_DESLIG, DATA_EXPED_DESLIG, DATA_PUBLI_DESLIG, TIPO_DESLIG, "
            "TIPO_EXPED_DESLIG FROM FUNCIONARIO_TCMCE ORDER BY CODIGO"};
        for (const char* sql : consultas)
            r << linhas(sql);
        return r;
    }

    QString vinculo(const QString& m, const char* colunas)
    {
        db::Query q(tx, QStringLiteral("SELECT %1 FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M").arg(QLatin1String(colunas)));
        q.bind("M", m).execute();
        if (!q.next())
            return QStringLiteral("none");
        QStringList c;
        for (int i = 0; i < int(q.columns().size()); ++i)
            c << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString().trimmed());
        return c.join(u'|');
    }

    // A court record for a bond, with an act number or none.
    void registroTcm(const QString& m, const QString& numExped) { testsupport::registroTribunal(tx, m, numExped); }

    std::vector<QString> matriculas(std::initializer_list<int> v)
    {
        std::vector<QString> r;
        for (int i : v)
            r.push_back(entidade::Perfil::matricula(i));
        return r;
    }
};

// ------------------------------------------------------------------ movements

TEST_F(Movimentos, SelectionTakesActiveBondsOfTheFilterInNameOrder)
{
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N' WHERE MATRICULA = '0000003'");
    FiltroMovimentacao f;
    f.escolhas.vinculos = {1, 2, 3, 4};
    f.escolhas.orgao = QString::number(entidade::Perfil::orgao(3, 2));
    const auto todos = selecionarMovimentacao(tx, f);
    ASSERT_FALSE(todos.empty());
    for (std::size_t i = 1; i < todos.size(); ++i)
        EXPECT_LE(todos[i - 1].nome, todos[i].nome);
    for (const auto& v : todos) {
        EXPECT_NE(v.matricula, "0000003");
        EXPECT_EQ(vinculo(v.matricula, "ORGAO"), f.escolhas.orgao);
    }
    // Admission period and registration; no bond type is refused.
    f.escolhas.matricula = "5";
    f.admissaoInicio = QDate(1990, 1, 1);
    f.admissaoFim = QDate(2030, 1, 1);
    f.escolhas.orgao.clear();
    const auto um = selecionarMovimentacao(tx, f);
    ASSERT_EQ(um.size(), 1u);
    EXPECT_EQ(um[0].matricula, "0000005");
    EXPECT_EQ(linhaMovimento(12, um[0]), "000012 : 0000005-" + um[0].nome);
    f.admissaoFim = QDate(1990, 1, 2);
    EXPECT_TRUE(selecionarMovimentacao(tx, f).empty());
    f.escolhas.vinculos.clear();
    EXPECT_THROW(selecionarMovimentacao(tx, f), data::FiltroBaseErro);
}

TEST_F(Movimentos, PlainMovementWritesOneColumnAndLeavesPayRowsAlone)
{
    const QStringList folhaAntes = folha();
    ASSERT_FALSE(folhaAntes.isEmpty());
    struct Caso { int mov; const char* destino; const char* coluna; };
    const Caso casos[] = {{movCargo, "3", "CARGO"},       {movLotacao, "2", "LOTACAO"}, {movFonte, "2", "FONTE"},
                          {movUnidOrc, "2", "CD_UNID_ORC"}, {movDepartamento, "1", "DEPARTAMENTO"},
                          {movSetor, "6", "SETOR"},       {movFuncao, "4", "FUNCAO"},  {movNivelSalarial, "2", "CD_NIVSAL"},
                          {movOrgao, "2", "ORGAO"},       {movHorario, "7", "ID_HORARIO"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        const QString outro = vinculo("0000004", c.coluna);
        const DestinoMovimento d = resolverDestino(tx, c.mov, false, c.destino);
        int chamadas = 0;
        executarMovimentacao(tx, d, matriculas({2, 9}), [&](int n, int t) { ++chamadas; EXPECT_EQ(t, 2); return n > 0; });
        EXPECT_EQ(chamadas, 2);
        EXPECT_EQ(vinculo("0000002", c.coluna), c.destino);
        EXPECT_EQ(vinculo("0000009", c.coluna), c.destino);
        EXPECT_EQ(vinculo("0000004", c.coluna), outro);
    }
    // The pay rows keep their codes.
    EXPECT_EQ(folha(), folhaAntes);
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE ID_HORARIO = 7"), "2");
}

TEST_F(Movimentos, NumberedSectorIntoTheSameAndAnotherOrgan)
{
    // Bond 2 is of organ 1 (sector 1..4); sector 3 is in organ 1, sector 6 in organ 2.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ORGAO = 1, CD_UNID_ORC = 1, SETOR = 1, LOTACAO = 5 "
               "WHERE MATRICULA IN ('0000002', '0000004')");
    tx.execute("UPDATE SETOR SET CD_DEPTO = 1 WHERE CODIGO = 3");
    tx.commitRetaining();
    EXPECT_EQ(nomeDestino(FuncaoGeral::DbCtx{tx, {}}, movSetorNumerado, true, "0101003"), "SETOR 3");
    executarMovimentacao(tx, resolverDestino(tx, movSetorNumerado, true, "0101003"), matriculas({2}), {});
    EXPECT_EQ(vinculo("0000002", "ORGAO, CD_UNID_ORC, SETOR, DEPARTAMENTO, LOTACAO"), "1|1|3|1|5");
    executarMovimentacao(tx, resolverDestino(tx, movSetorNumerado, true, "0202006"), matriculas({2, 4}), {});
    EXPECT_EQ(vinculo("0000002", "ORGAO, CD_UNID_ORC, SETOR, DEPARTAMENTO, LOTACAO"), "2|2|6|2|0");
    EXPECT_EQ(vinculo("0000004", "ORGAO, CD_UNID_ORC, SETOR, DEPARTAMENTO, LOTACAO"), "2|2|6|2|0");
    // Post in numbered mode.
    executarMovimentacao(tx, resolverDestino(tx, movCargo, true, "5"), matriculas({2}), {});
    EXPECT_EQ(vinculo("0000002", "CARGO"), "5");
}

TEST_F(Movimentos, EmptyUnknownOrMissingValuesAreRefusedBeforeAnyWrite)
{
    const QStringList antes = tabelas();
    struct Caso { int mov; bool numerado; const char* destino; const char* mensagem; };
    const Caso casos[] = {
        {movCargo, false, "", "Informe o(a) cargo de destino."},
        {movCargo, false, "  ", "Informe o(a) cargo de destino."},
        {movCargo, false, "999", "Não existe cargo com o código \"999\"."},
        {movOrgao, false, "1; DELETE", "Não existe órgão com o código \"1; DELETE\"."},
        {movHorario, false, "8", "Não existe horário de trabalho com o código \"8\"."},
        {movSetorNumerado, true, "0909009", "Não existe setor com o número \"0909009\"."},
        {movSetorNumerado, true, "", "Informe o(a) setor de destino."},
        {0, false, "1", "Selecione o movimento."},
        {movOrgao, true, "1", "Selecione o movimento."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.destino);
        try {
            resolverDestino(tx, c.mov, c.numerado, QString::fromUtf8(c.destino));
            ADD_FAILURE() << "accepted";
        } catch (const MovimentacaoErro& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
        }
    }
    // A numbered sector without department cannot be written.
    tx.execute("UPDATE SETOR SET CD_DEPTO = NULL WHERE CODIGO = 2");
    EXPECT_THROW(resolverDestino(tx, movSetorNumerado, true, "0101002"), MovimentacaoErro);
    tx.execute("UPDATE SETOR SET CD_DEPTO = 2 WHERE CODIGO = 2");
    EXPECT_EQ(tabelas(), antes);
    EXPECT_EQ(movimentoDaLinha("10 - Horários de Trabalho", false), movHorario);
    EXPECT_EQ(movimentoDaLinha("", false), 0);
    EXPECT_EQ(movimentoDaLinha("09 - Órgão", true), 0);
}

TEST_F(Movimentos, FailureAtABondAndCancelLeaveEveryRow)
{
    const QStringList antes = tabelas();
    const DestinoMovimento d = resolverDestino(tx, movLotacao, false, "3");
    // A registration no bond has: the run stops there, naming it.
    try {
        executarMovimentacao(tx, d, {"0000001", "0000002", "9999999", "0000004"}, {});
        ADD_FAILURE() << "ran";
    } catch (const MovimentacaoErro& e) {
        EXPECT_TRUE(e.message().contains("9999999"));
    }
    EXPECT_EQ(tabelas(), antes);
    // A database refusal at bond 3 (a trigger) is named and undone.
    tx.executeImmediate("CREATE EXCEPTION E_TESTE_MOV 'recusado'");
    tx.commitRetaining();
    tx.executeImmediate("CREATE TRIGGER T_TESTE_MOV FOR VINCULOS_FUNCIONARIO BEFORE UPDATE AS BEGIN "
                        "IF (NEW.MATRICULA = '0000003') THEN EXCEPTION E_TESTE_MOV; END");
    tx.commitRetaining();
    const QStringList antes2 = tabelas();
    try {
        executarMovimentacao(tx, d, matriculas({1, 2, 3, 4}), {});
        ADD_FAILURE() << "ran";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("0000003")) << e.what();
    }
    EXPECT_EQ(tabelas(), antes2);
    EXPECT_THROW(executarMovimentacao(tx, d, matriculas({1, 2, 4}), [](int n, int) { return n < 2; }), data::Abort);
    EXPECT_EQ(tabelas(), antes2);
}

// ------------------------------------------------------------------ collective dismissal

TEST_F(Movimentos, DismissalSearchOverTheLatestPayroll)
{
    FiltroDesligamento f;
    f.escolhas.vinculos = {1, 2, 3, 4};
    EXPECT_THROW(pesquisarDesligamento(tx, f), data::FiltroBaseErro);   // no payroll type
    f.tipoFolha = "N";
    const auto todos = pesquisarDesligamento(tx, f);
    EXPECT_EQ(int(todos.size()), 40);
    // Basic filters over the pay rows; an inactive or unprocessed bond is left out.
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET PROCESSA = 'N' WHERE MATRICULA = '0000002'");
    f.escolhas.orgao = "1";
    const auto org = pesquisarDesligamento(tx, f);
    for (const auto& l : org) {
        EXPECT_EQ(l.orgao, "SECRETARIA 1");
        EXPECT_NE(l.matricula, "0000002");
    }
    // Advanced lists over the bond register, excluding.
    f.escolhas.avancado = true;
    f.escolhas.listaFunc.codigos = {"0000001", "0000003"};
    f.escolhas.listaFunc.excluir = true;
    EXPECT_EQ(int(pesquisarDesligamento(tx, f).size()), 37);
    f.escolhas.listaFunc.excluir = false;
    EXPECT_EQ(int(pesquisarDesligamento(tx, f).size()), 2);
    // In CE only bonds with a court record and no dismissal act.
    registroTcm("0000001", "11");
    registroTcm("0000003", "33");
    tx.execute("UPDATE FUNCIONARIO_TCMCE SET TIPO_DESLIG = 'D' WHERE MATRICULA = '0000003'");
    f.ce = true;
    const auto ce = pesquisarDesligamento(tx, f);
    ASSERT_EQ(ce.size(), 1u);
    EXPECT_EQ(ce[0].matricula, "0000001");
    // Searches add up: a known registration takes the new names.
    std::vector<LinhaDesligamento> lista = {{"0000001", "X", "S", "O"}, {"0000009", "Y", "S", "O"}};
    acumularDesligamento(lista, ce);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].nome, ce[0].nome);
    // Injected codes are refused as text, never run.
    f.ce = false;
    f.escolhas.avancado = false;
    f.evento = "1 OR 1=1";
    EXPECT_THROW(pesquisarDesligamento(tx, f), data::FiltroBaseErro);
}

TEST_F(Movimentos, DismissalOutsideCeWritesTheBondAndDeletesItsRows)
{
    DadosDesligamento d;
    d.dataDeslig = QDate(2024, 5, 20);
    d.codDeslig = "11";
    d.motivo = "fim de contrato";
    OpcoesDesligamento o;
    o.tipoFolha = "N";
    o.excluirEventos = true;
    const QString linhas4 = escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA <> '0000002' AND MATRICULA <> '0000004'");
    const auto r = executarDesligamento(tx, d, o, matriculas({2, 4}), {});
    EXPECT_EQ(r.desligados, 2);
    EXPECT_EQ(mensagemDesligamento(r), kMsgDesligamentoConcluido);
    EXPECT_EQ(vinculo("0000002", "DATA_DESLIG, COD_DESLIG, MOTIV_AFAST, ATIVO, PROCESSA"),
              "2024-05-20|11|FIM DE CONTRATO|N|N");
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA IN ('0000002', '0000004')"), "0");
    EXPECT_EQ(escalar("SELECT COUNT(*) FROM FOLHA"), linhas4);
    EXPECT_EQ(vinculo("0000003", "ATIVO, PROCESSA"), "S|S");
    // Without deleting: the rows stay.
    o.excluirEventos = false;
    executarDesligamento(tx, d, o, matriculas({3}), {});
    EXPECT_NE(escalar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = '0000003'"), "0");
    EXPECT_EQ(vinculo("0000003", "ATIVO, PROCESSA"), "N|N");
}

TEST_F(Movimentos, DismissalRefusesAnEmptyListAndAnIncompleteRecord)
{
    const QStringList antes = tabelas();
    DadosDesligamento d;
    OpcoesDesligamento o;
    struct Caso { std::function<void()> ajuste; bool ce; bool automatico; const char* mensagem; };
    const auto pronto = [&] {
        d = {};
        d.dataDeslig = QDate(2024, 5, 20);
        d.codDeslig = "10";
        d.numExped = "7";
        d.tipoDeslig = "D";
        d.tipoExped = "P";
        d.dataExped = QDate(2024, 5, 1);
        d.dataPubli = QDate(2024, 5, 2);
    };
    const Caso casos[] = {
        {[&] { d.dataDeslig = {}; }, false, false, "Data de Desligamento"},
        {[&] { d.codDeslig.clear(); }, false, false, "Cód. Desligamento"},
        {[&] { d.numExped.clear(); }, true, false, "Núm. Exped. Desligamento"},
        {[&] { d.tipoDeslig.clear(); }, true, true, "Tipo de Desligamento"},
        {[&] { d.tipoExped.clear(); }, true, false, "Tipo de Expediente de Desligamento"},
        {[&] { d.dataExped = {}; }, true, false, "Data do Expediente de Desligamento"},
        {[&] { d.dataPubli = {}; }, true, false, "Data da Publicação do Desligamento"},
    };
    for (const Caso& c : casos) {
        pronto();
        c.ajuste();
        o.ce = c.ce;
        o.numeroAutomatico = c.automatico;
        SCOPED_TRACE(c.mensagem);
        try {
            executarDesligamento(tx, d, o, matriculas({1}), {});
            ADD_FAILURE() << "ran";
        } catch (const data::FiltroBaseErro& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Impossível prosseguir!\nO campo %1 está vazio!").arg(QString::fromUtf8(c.mensagem)));
        }
    }
    // Outside CE the act fields are not required; the number is not when taken from each bond.
    pronto();
    d.numExped.clear();
    d.tipoDeslig.clear();
    EXPECT_TRUE(verificarDadosDesligamento(d, false, false).isEmpty());
    pronto();
    d.numExped.clear();
    EXPECT_TRUE(verificarDadosDesligamento(d, true, true).isEmpty());
    try {
        executarDesligamento(tx, d, o, {}, {});
        ADD_FAILURE() << "ran";
    } catch (const data::FiltroBaseErro& e) {
        EXPECT_EQ(e.message(), kMsgSemFuncionariosDeslig);
    }
    EXPECT_EQ(tabelas(), antes);
}

TEST_F(Movimentos, DismissalInCeWithAndWithoutTheAutomaticNumber)
{
    registroTcm("0000001", "11");
    registroTcm("0000002", "");
    registroTcm("0000003", "33");
    // 0000004 has no court record.
    tx.commitRetaining();
    DadosDesligamento d;
    d.dataDeslig = QDate(2024, 5, 20);
    d.codDeslig = "10";
    d.numExped = "500";
    d.tipoDeslig = "D";
    d.tipoExped = "P";
    d.dataExped = QDate(2024, 5, 1);
    d.dataPubli = QDate(2024, 5, 2);
    OpcoesDesligamento o;
    o.ce = true;
    o.tipoFolha = "N";
    o.numeroAutomatico = true;
    const auto r = executarDesligamento(tx, d, o, matriculas({1, 2, 4}), {});
    EXPECT_EQ(r.desligados, 1);
    EXPECT_EQ(r.semNumeroExpediente, QStringList{"0000002"});
    EXPECT_EQ(r.semRegistroTcm, QStringList{"0000004"});
    EXPECT_TRUE(mensagemDesligamento(r).contains("0000002"));
    EXPECT_TRUE(mensagemDesligamento(r).contains("0000004"));
    EXPECT_EQ(escalar("SELECT NUM_EXPED_DESLIG || '|' || DATA_EXPED_DESLIG || '|' || DATA_PUBLI_DESLIG || '|' || "
                      "TIPO_DESLIG || '|' || TIPO_EXPED_DESLIG FROM FUNCIONARIO_TCMCE WHERE MATRICULA = '0000001'"),
              "11|2024-05-01|2024-05-02|D|P");
    EXPECT_EQ(vinculo("0000002", "ATIVO"), "S");
    EXPECT_EQ(vinculo("0000004", "ATIVO"), "S");
    EXPECT_EQ(escalar("SELECT NUM_EXPED_DESLIG FROM FUNCIONARIO_TCMCE WHERE MATRICULA = '0000002'"), "null");
    // Typed number.
    o.numeroAutomatico = false;
    executarDesligamento(tx, d, o, matriculas({3}), {});
    EXPECT_EQ(escalar("SELECT NUM_EXPED_DESLIG FROM FUNCIONARIO_TCMCE WHERE MATRICULA = '0000003'"), "500");
    EXPECT_EQ(vinculo("0000003", "ATIVO, PROCESSA"), "N|N");
}

TEST_F(Movimentos, DismissalFailureAtABondAndCancelLeaveEveryTable)
{
    registroTcm("0000001", "11");
    registroTcm("0000002", "22");
    registroTcm("0000003", "33");
    tx.executeImmediate("CREATE EXCEPTION E_TESTE_DESL 'recusado'");
    tx.commitRetaining();
    tx.executeImmediate("CREATE TRIGGER T_TESTE_DESL FOR FUNCIONARIO_TCMCE BEFORE UPDATE AS BEGIN "
                        "IF (NEW.MATRICULA = '0000003') THEN EXCEPTION E_TESTE_DESL; END");
    tx.commitRetaining();
    const QStringList antes = tabelas();
    DadosDesligamento d;
    d.dataDeslig = QDate(2024, 5, 20);
    d.codDeslig = "10";
    d.tipoDeslig = "D";
    d.tipoExped = "P";
    d.dataExped = QDate(2024, 5, 1);
    d.dataPubli = QDate(2024, 5, 2);
    OpcoesDesligamento o;
    o.ce = true;
    o.numeroAutomatico = true;
    o.excluirEventos = true;
    o.tipoFolha = "N";
    try {
        executarDesligamento(tx, d, o, matriculas({1, 2, 3}), {});
        ADD_FAILURE() << "ran";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("0000003")) << e.what();
    }
    EXPECT_EQ(tabelas(), antes);
    EXPECT_THROW(executarDesligamento(tx, d, o, matriculas({1, 2}), [](int n, int) { return n < 2; }), data::Abort);
    EXPECT_EQ(tabelas(), antes);
}

} // namespace
