// Re-activation and deactivation of a saved bond against the latest normal
// payroll, with the newer engine computing the added base salary.

#include "../calculation/EntidadeCarga.h"
#include "calculation/ManutencaoFolha.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "employees/AtivacaoVinculo.h"

#include <gtest/gtest.h>

using namespace employees;

namespace {

struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

struct Manutencao : calculation::ManutencaoFolha
{
    bool flag = false;
    int vezesLigada = 0;
    calculation::FolhaManutencao folha() const override { return {}; }
    std::optional<std::int64_t> pessoaAtual() const override { return {}; }
    QString matriculaAtual() const override { return {}; }
    std::optional<std::int64_t> eventoAtual() const override { return {}; }
    bool ocupada() const override { return flag; }
    void setOcupada(bool on) override
    {
        flag = on;
        vezesLigada += on;
    }
};

// The loads' small entity; competence 06/2099 holds a normal row of bond
// 0000009; bond 0000001 (person 1, post 1, type 1, level 8) has none.
struct Ativacao : ::testing::Test
{
    calctest::EntidadeCarga e{0};
    Mensagens sink;
    FuncaoGeral::SqlEnv env;
    QStringList perguntas;
    bool resposta = true;
    QList<QList<EventoSalarioBase>> listas;
    std::optional<int> escolha;
    std::unique_ptr<AmbienteAtivacao> amb;

    void SetUp() override
    {
        e.tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'S', INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'N', "
                     "ABAT_IRRF = '01', DIG_PM_INSS_IR = 'N', BASE_PMSS13 = 'N', SALARIO_FAMILIA = '01', SALBASE = '01'");
        e.tx.execute("UPDATE PROVENTOS SET NOME = 'Vencimento', ATIVO = 'S', ORDEM = '001', VALOR_FIXO = 'N' "
                     "WHERE CODIGO = 1");
        bond("0000001", 1, "2090-01-15");
        bond("0000009", 9, "2090-01-15");
        row("0000009", "2099", "06", 'N');
        e.tx.commitRetaining();
        amb.reset(new AmbienteAtivacao{FuncaoGeral::DbCtx{e.tx, env, nullptr, nullptr}, nullptr, {}, "operador",
                                       QDate(2099, 6, 20), sink, {}});
        amb->motores.novo = calculation::criarCalculadorFolha;
        amb->motores.antigo = calculation::criarUCalculosFolha;
        amb->dialogos.perguntar = [this](const QString& t) {
            perguntas << t;
            return resposta;
        };
        amb->dialogos.escolherEvento = [this](const QList<EventoSalarioBase>& l) {
            listas << l;
            return escolha;
        };
    }

    void bond(const char* mat, int pessoa, const char* admissao, const char* ativo = "S", const char* processa = "S")
    {
        e.tx.execute("INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, CD_NIVSAL, ORGAO, "
                     "CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, "
                     "PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
                     "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, "
                     "SAL_PROP_CH) VALUES (:MAT, :P, 1, 1, 8, 1, 1, 1, 1, 1, 1, 150, 40, :ADM, :AT, :PR, '001', '1', "
                     "'1', 'S', '00', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '1', 'N')",
                     {{"MAT", QString::fromLatin1(mat)},
                      {"P", pessoa},
                      {"ADM", QDate::fromString(QString::fromLatin1(admissao), Qt::ISODate)},
                      {"AT", QString::fromLatin1(ativo)},
                      {"PR", QString::fromLatin1(processa)}});
    }
    void row(const char* mat, const char* ano, const char* mes, char tipo)
    {
        e.tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                     "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
                     "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                     "VINCULO) VALUES ('2099-01-01', :ANO, :MES, 't', 1, :MAT, 2, 'CS', 'P', 'M', 'N', 1, 10, 10, 'D', "
                     ":T, 'N', '1', 1, 1, 1, 1, 1, 1, 1, 1)",
                     {{"MAT", QString::fromLatin1(mat)},
                      {"ANO", QString::fromLatin1(ano)},
                      {"MES", QString::fromLatin1(mes)},
                      {"T", QString(QChar(tipo))}});
    }
    VinculoAtivacao vinculo(const char* mat = "0000001")
    {
        db::Query q(e.tx, "SELECT MATRICULA, CD_FUNCIONA, ATIVO, PROCESSA, CD_NIVSAL, ORGAO, CD_UNID_ORC, SETOR, "
                          "LOTACAO, DEPARTAMENTO, FONTE, CARGO, VINCULO, DAT_ADMISS FROM VINCULOS_FUNCIONARIO "
                          "WHERE MATRICULA = :M");
        q.bind("M", QString::fromLatin1(mat)).execute();
        EXPECT_TRUE(q.next());
        VinculoAtivacao v;
        v.matricula = q.value(0).toString();
        v.cdFunciona = q.value(1).toInt();
        v.ativo = q.value(2).toString();
        v.processa = q.value(3).toString();
        v.cdNivsal = q.value(4).toString();
        v.orgao = q.value(5).toInt();
        v.unidOrc = q.value(6).toInt();
        v.setor = q.value(7).toInt();
        v.lotacao = q.value(8).toInt();
        v.departamento = q.value(9).toInt();
        v.fonte = q.value(10).toInt();
        v.cargo = q.value(11).toInt();
        v.vinculo = q.value(12).toInt();
        v.datAdmiss = q.value(13).toDate();
        return v;
    }
    int contar(const QString& sql) { return db::scalar(e.tx, sql).toInt(); }
    // The bond's SB rows as "event|qty|amount|columns".
    QStringList sb(const char* mat = "0000001")
    {
        QStringList r;
        db::Query q(e.tx, "SELECT CD_PROVENTO, QUANTIDADE, VL_TOTAL_PRO, ANO_REF || MES_REF, TIPOFOLHA, TIPODECIMO, "
                          "TIPOPROV, OPERACAO, FIXO, ACAO, TIPO_CALCULO, USUARIO, DAT_GERAR, CD_FUNCIONA, CD_ORGAO, "
                          "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_DEPTO, CD_FONTE, CD_CARGO, VINCULO FROM FOLHA "
                          "WHERE MATRICULA = :M AND CPROV = 'SB' ORDER BY CODIGO");
        q.bind("M", QString::fromLatin1(mat)).execute();
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 22; ++i)
                c << q.value(i).toString();
            r << c.join('|');
        }
        return r;
    }
};

} // namespace

TEST(DiasSalarioBase, ThirtyDayMonthFromTheAdmission)
{
    const struct
    {
        QDate admissao;
        int dias;
    } casos[] = {{QDate(2099, 5, 31), 30}, {QDate(2098, 12, 10), 30}, {QDate(2099, 6, 10), 21},
                 {QDate(2099, 6, 1), 30},  {QDate(2099, 6, 30), 1},
                 {QDate(2099, 7, 31), 1},  {QDate(2099, 7, 2), 29},   {QDate(), 30}};
    for (const auto& c : casos)
        EXPECT_EQ(DiasSalarioBase(c.admissao, "209906"), c.dias) << c.admissao.toString().toStdString();
    EXPECT_EQ(DiasSalarioBase(QDate(2099, 1, 31), "209901"), 1);
}

TEST_F(Ativacao, BaseSalaryAddedAndComputedByTheConfiguredEngine)
{
    // Newer engine: the row with the register's values, then computed (the
    // level's 3,000.00 less its 15% salary complement, for 30 days).
    EXPECT_EQ(IncluirAtivo(*amb, vinculo(), ParametrosAtivacao::primeiroCadastro(nullptr)), ResultadoAtivacao::Feito);
    EXPECT_EQ(perguntas, QStringList{kMsgPerguntaSalarioBase});
    EXPECT_TRUE(listas.isEmpty());   // one SB event: no picker
    ASSERT_EQ(sb().size(), 1);
    const QStringList c = sb().first().split('|');
    EXPECT_EQ(c.mid(0, 1), QStringList{"1"});
    EXPECT_EQ(c.mid(1, 1), QStringList{"30.00"});
    EXPECT_EQ(c.mid(3).join('|'), "209906|N|N|P|M|S|C|1|operador|2099-06-20|1|1|1|1|1|1|1|1|1");
    EXPECT_EQ(sys::Currency::parse(c.at(2)).value_or(sys::Currency()).toString(2), "2550.00") << c.at(2).toStdString();
    EXPECT_TRUE(sink.textos.contains(kMsgSalarioBaseIncluido));

    // Older engine chosen by the configuration: the same row, computed by it.
    e.tx.execute("DELETE FROM FOLHA WHERE MATRICULA = '0000001'");
    e.tx.execute("UPDATE PARAMS_SYSTEM SET CALCULOS_NOVOS = 'N'");
    EXPECT_EQ(IncluirAtivo(*amb, vinculo(), ParametrosAtivacao::segundoCadastro()), ResultadoAtivacao::Feito);
    ASSERT_EQ(sb().size(), 1);
    EXPECT_EQ(sb().first().section('|', 1, 1), "30.00");
    EXPECT_EQ(sys::Currency::parse(sb().first().section('|', 2, 2)).value_or(sys::Currency()).toString(2), "2550.00");
}

TEST_F(Ativacao, QuestionsAndRefusalsOfReactivation)
{
    // Answered No: nothing.
    resposta = false;
    EXPECT_EQ(IncluirAtivo(*amb, vinculo(), ParametrosAtivacao::primeiroCadastro(nullptr)), ResultadoAtivacao::Recusado);
    EXPECT_TRUE(sb().isEmpty());

    // A bond that already has a normal row of the competence (of any category) is not asked.
    perguntas.clear();
    row("0000001", "2099", "06", 'N');
    EXPECT_EQ(IncluirAtivo(*amb, vinculo(), ParametrosAtivacao::primeiroCadastro(nullptr)),
              ResultadoAtivacao::NadaAFazer);
    EXPECT_TRUE(perguntas.isEmpty());

    // Inactive or not processed: nothing.
    for (const char* mat : {"0000002", "0000003"}) {
        bond(mat, 2, "2090-01-01", mat[6] == '2' ? "N" : "S", mat[6] == '2' ? "S" : "N");
        EXPECT_EQ(IncluirAtivo(*amb, vinculo(mat), ParametrosAtivacao::segundoCadastro()),
                  ResultadoAtivacao::NadaAFazer);
    }
    EXPECT_TRUE(perguntas.isEmpty());

    // NOT_SB: the second form offers nothing, the first form asks.
    e.tx.execute("DELETE FROM FOLHA WHERE MATRICULA = '0000001'");
    e.tx.execute("UPDATE VINCULOS SET NOT_SB = 'S' WHERE CODIGO = 1");
    resposta = false;
    EXPECT_EQ(IncluirAtivo(*amb, vinculo(), ParametrosAtivacao::segundoCadastro()), ResultadoAtivacao::NadaAFazer);
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_EQ(IncluirAtivo(*amb, vinculo(), ParametrosAtivacao::primeiroCadastro(nullptr)), ResultadoAtivacao::Recusado);
    EXPECT_EQ(perguntas.size(), 1);

    // No SB event at all.
    e.tx.execute("UPDATE VINCULOS SET NOT_SB = 'N' WHERE CODIGO = 1");
    e.tx.execute("UPDATE PROVENTOS SET CPROV = 'XX' WHERE CODIGO = 1");
    resposta = true;
    EXPECT_EQ(IncluirAtivo(*amb, vinculo(), ParametrosAtivacao::segundoCadastro()), ResultadoAtivacao::SemEvento);
    EXPECT_EQ(sink.textos.last(), kMsgSemEventoSalarioBase);
    EXPECT_TRUE(sb().isEmpty());
}

TEST_F(Ativacao, PickerChoosesAmongSeveralEventsAndItsCancelAddsNothing)
{
    e.tx.execute("UPDATE PROVENTOS SET CPROV = 'SB', NOME = 'Abono salarial', ATIVO = 'S', ORDEM = '002' "
                 "WHERE CODIGO = 3");
    e.tx.commitRetaining();
    Manutencao manutencao;

    escolha.reset();
    EXPECT_EQ(IncluirAtivo(*amb, vinculo(), ParametrosAtivacao::primeiroCadastro(&manutencao)),
              ResultadoAtivacao::Falhou);
    ASSERT_EQ(listas.size(), 1);
    ASSERT_EQ(listas[0].size(), 2);
    EXPECT_EQ(listas[0][0].nome, "Abono salarial");   // ordered by name
    EXPECT_EQ(listas[0][1].codigo, 1);
    EXPECT_EQ(sink.textos.last(), kMsgErroSalarioBase);
    EXPECT_TRUE(sb().isEmpty());
    EXPECT_EQ(manutencao.vezesLigada, 1);
    EXPECT_FALSE(manutencao.ocupada());

    escolha = 1;
    EXPECT_EQ(IncluirAtivo(*amb, vinculo(), ParametrosAtivacao::primeiroCadastro(&manutencao)),
              ResultadoAtivacao::Feito);
    ASSERT_EQ(sb().size(), 1);
    EXPECT_EQ(sb().first().section('|', 0, 0), "1");
    EXPECT_FALSE(manutencao.ocupada());

    // The second form does not use the busy flag.
    e.tx.execute("DELETE FROM FOLHA WHERE MATRICULA = '0000001'");
    escolha = 0;
    auto p = ParametrosAtivacao::segundoCadastro();
    EXPECT_EQ(p.manutencao, nullptr);
    EXPECT_EQ(IncluirAtivo(*amb, vinculo(), p), ResultadoAtivacao::Feito);
    EXPECT_EQ(sb().first().section('|', 0, 0), "3");
}

TEST_F(Ativacao, NoNormalPayrollAppendsNothingInEitherForm)
{
    e.tx.execute("UPDATE FOLHA SET TIPOFOLHA = 'C'");
    // The second form says so; the first says nothing, since opening the first
    // normal payroll offers the base salary to every such bond.
    for (const auto& p : {ParametrosAtivacao::primeiroCadastro(nullptr), ParametrosAtivacao::segundoCadastro()}) {
        sink.textos.clear();
        EXPECT_EQ(IncluirAtivo(*amb, vinculo(), p), ResultadoAtivacao::SemCompetencia);
        EXPECT_EQ(sink.textos, p.semCompetenciaAntes ? QStringList{kMsgSemFolhaNormal} : QStringList{});
    }
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = '0000001'"), 0);
    // The second form reports it on every save.
    bond("0000002", 2, "2090-01-01", "N");
    sink.textos.clear();
    EXPECT_EQ(IncluirAtivo(*amb, vinculo("0000002"), ParametrosAtivacao::primeiroCadastro(nullptr)),
              ResultadoAtivacao::NadaAFazer);
    EXPECT_EQ(IncluirAtivo(*amb, vinculo("0000002"), ParametrosAtivacao::segundoCadastro()),
              ResultadoAtivacao::SemCompetencia);
    EXPECT_EQ(sink.textos.size(), 1);
}

TEST_F(Ativacao, DaysOfTheSecondFormFollowTheAdmission)
{
    e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2099-06-10' WHERE MATRICULA = '0000001'");
    EXPECT_EQ(IncluirAtivo(*amb, vinculo(), ParametrosAtivacao::segundoCadastro()), ResultadoAtivacao::Feito);
    ASSERT_EQ(sb().size(), 1);
    // 21 of 30 days of 2,550.00.
    EXPECT_EQ(sb().first().section('|', 1, 1), "21.00");
    EXPECT_EQ(sys::Currency::parse(sb().first().section('|', 2, 2)).value_or(sys::Currency()).toString(2), "1785.00");
    // The first form always gives 30.
    e.tx.execute("DELETE FROM FOLHA WHERE MATRICULA = '0000001'");
    EXPECT_EQ(IncluirAtivo(*amb, vinculo(), ParametrosAtivacao::primeiroCadastro(nullptr)), ResultadoAtivacao::Feito);
    EXPECT_EQ(sb().first().section('|', 1, 1), "30.00");
}

TEST_F(Ativacao, DeactivationDeletesOnlyTheLatestCompetencesNormalRows)
{
    row("0000001", "2099", "06", 'N');
    row("0000001", "2099", "06", 'N');
    row("0000001", "2099", "06", 'C');
    row("0000001", "2099", "05", 'N');
    const auto linhas = [&](const char* filtro) {
        return contar(QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = '0000001' AND %1")
                          .arg(QLatin1String(filtro)));
    };

    // Active and processed: nothing asked.
    EXPECT_EQ(ExcluirInativo(*amb, vinculo()), ResultadoAtivacao::NadaAFazer);
    EXPECT_TRUE(perguntas.isEmpty());

    // Not processed (still active): its question; No keeps everything.
    e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET PROCESSA = 'N' WHERE MATRICULA = '0000001'");
    resposta = false;
    EXPECT_EQ(ExcluirInativo(*amb, vinculo()), ResultadoAtivacao::Recusado);
    EXPECT_EQ(perguntas, QStringList{kMsgPerguntaNaoProcessa});
    EXPECT_EQ(linhas("1 = 1"), 4);

    // Inactive and not processed: the "desativado" question; Yes deletes the two normal rows of 06.
    e.tx.execute("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N' WHERE MATRICULA = '0000001'");
    resposta = true;
    EXPECT_EQ(ExcluirInativo(*amb, vinculo()), ResultadoAtivacao::Feito);
    EXPECT_EQ(perguntas.last(), kMsgPerguntaDesativado);
    EXPECT_EQ(sink.textos.last(), kMsgVencimentosExcluidos);
    EXPECT_EQ(linhas("ANO_REF || MES_REF = '209906' AND TIPOFOLHA = 'N'"), 0);
    EXPECT_EQ(linhas("TIPOFOLHA = 'C'"), 1);
    EXPECT_EQ(linhas("MES_REF = '05'"), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = '0000009'"), 1);

    // A later month of another payroll type: the latest competence has no normal row of the bond.
    row("0000001", "2099", "06", 'N');
    row("0000009", "2099", "07", 'C');
    perguntas.clear();
    EXPECT_EQ(ExcluirInativo(*amb, vinculo()), ResultadoAtivacao::NadaAFazer);
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_EQ(linhas("ANO_REF || MES_REF = '209906' AND TIPOFOLHA = 'N'"), 1);
}
