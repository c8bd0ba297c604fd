// The e-Contas payment amounts and the critique of the registers on a throwaway database: sums
// by payment type, the detail rows of bonuses and other remunerations, the period read at once
// against the per-call reading, and the six checks with their messages.

#include "SagresDb.h"

#include "courts/CriticaEContas.h"
#include "courts/MontantesEContas.h"

namespace econtas_db_test {

using namespace sagrestest;
namespace ec = courts::econtas;

struct Andamento : data::AndamentoExportacao
{
    QStringList passos;
    void passo(const QString& texto, qint64 n, qint64 m) override { passos << data::textoPasso(texto, n, m); }
};

class EContasDb : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir root;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        env.root = root.path();
        env.mensagens = &mensagens;
        estrutura(tx);
        pessoa(tx, kAna);
        pessoa(tx, kBruno);
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }

    void evento(int codigo, const char* tipo, const char* infTcm)
    {
        exec(tx, "insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
                 "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                 "ORDEM, INF_TCM) values (:C, :N, :T, 'S', 'M', 'N', 'N', 'N', 'S', 'S', 'S', 'S', 'XX', 'S', 'N', 'N', "
                 "'S', 'N', 'O', :O, :I)",
             {{"C", codigo}, {"N", QStringLiteral("EVENTO %1").arg(codigo)}, {"T", tipo},
              {"O", QString::number(codigo).rightJustified(3, u'0')}, {"I", infTcm}});
    }
    void classifica(int codigo, int evento, const char* remBase, std::optional<int> grat, std::optional<int> outra)
    {
        exec(tx, "insert into PROVENTOS_SAGRESPA (CODIGO, CD_PROVENTO, REM_BASE, CD_GRATFUNCSAGRESPA, CD_OUTGRATSAGRESPA) "
                 "values (:C, :E, :R, :G, :O)",
             {{"C", codigo}, {"E", evento}, {"R", remBase}, {"G", grat ? db::Value(*grat) : db::Value()},
              {"O", outra ? db::Value(*outra) : db::Value()}});
    }
    // One pay row of 2016/`mes`.
    void pago(int pessoa, int evento, const char* valor, const char* tipo = "N", const char* decimo = "N",
              const char* cprov = "SB", const char* mes = "05", int cargo = 12)
    {
        const bool desconto = QByteArray(cprov) == "PM" || QByteArray(cprov) == "IR" || QByteArray(cprov) == "DS";
        exec(tx, "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                 "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
                 "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                 "VINCULO) values (null, '2016-05-31', '2016', :MES, 'maria', :P, :M, :E, :CP, :TP, 'M', 'S', 1, 0, :PRO, "
                 ":DSP, 'C', :TF, :TD, '1', 1, 1, 1, 1, 1, 0, :CG, 1)",
             {{"P", pessoa}, {"M", matricula(pessoa)}, {"E", evento}, {"CP", cprov}, {"TP", desconto ? "D" : "P"},
              {"PRO", desconto ? db::Value() : db::Value(QString::fromLatin1(valor))},
              {"DSP", desconto ? db::Value(QString::fromLatin1(valor)) : db::Value()}, {"TF", tipo}, {"TD", decimo},
              {"MES", mes}, {"CG", cargo}});
    }

    // Events: 1 base, 2 previdence, 3 and 4 one bonus type (4 not sent to the court), 5 an other
    // remuneration, 6 income tax, 7 unclassified, 8 base but not sent to the court.
    void montantes()
    {
        exec(tx, "insert into TP_GRAT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '07', 'CHEFIA')");
        exec(tx, "insert into TP_GRAT_OUTRAREM_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '03', 'PLANTAO')");
        exec(tx, "update PROVENTOS set INF_TCM = 'S'");
        evento(4, "+", "N");
        evento(5, "+", "S");
        evento(6, "-", "S");
        evento(7, "+", "S");
        evento(8, "+", "N");
        classifica(1, 1, "S", {}, {});
        classifica(2, 3, "N", 1, {});
        classifica(3, 4, "N", 1, {});
        classifica(4, 5, "N", {}, 1);
        classifica(5, 8, "S", {}, {});
        // A second TIPOS_FOLHA row of the normal payroll: a rescission row joins both.
        exec(tx, "insert into TIPOS_FOLHA (CODIGO, COD_TIPO, NOME, COD_TIPO_TCM, TIPO_DECIMO) values (9, 'N', "
                 "'Normal 2', 'N', 'X')");
        exec(tx, "insert into DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DTA_INCLUSAO) "
                 "values (1, 1, 'JOAO FILHO', 'FILHO', '2010-03-04', '03', 'S', '2010-04-01')");
        pago(1, 1, "1000.00", "N");
        pago(1, 1, "200.00", "C");
        pago(1, 1, "50.00", "N", "R");
        pago(1, 3, "100.00");
        pago(1, 4, "30.00");
        pago(1, 5, "40.00");
        pago(1, 2, "90.00", "N", "N", "PM");
        pago(1, 6, "25.00", "N", "N", "IR");
        pago(1, 7, "15.00");
        pago(1, 8, "7.00");
        pago(1, 1, "300.00", "D", "A");
        pago(1, 3, "11.00", "D", "A");
        pago(1, 1, "999.00", "D", "F");
        pago(1, 1, "500.00", "N", "N", "SB", "06");
        pago(2, 7, "80.00");
    }
};

sys::Currency R(const char* t) { return *sys::Currency::parse(QString::fromLatin1(t)); }

void iguais(const ec::MontantesPagamento& a, const ec::MontantesPagamento& b, const std::string& onde)
{
    SCOPED_TRACE(onde);
    EXPECT_EQ(a.remuneracaoBase, b.remuneracaoBase);
    EXPECT_EQ(a.gratificacoes, b.gratificacoes);
    EXPECT_EQ(a.outrasRemuneracoes, b.outrasRemuneracoes);
    EXPECT_EQ(a.descontos, b.descontos);
    EXPECT_EQ(a.previdencia, b.previdencia);
    EXPECT_EQ(a.irrf, b.irrf);
    EXPECT_EQ(a.dependentesIR, b.dependentesIR);
    ASSERT_EQ(a.detalhes.size(), b.detalhes.size());
    for (size_t i = 0; i < a.detalhes.size(); ++i) {
        const auto &x = a.detalhes[i], &y = b.detalhes[i];
        EXPECT_EQ(std::tie(x.matricula, x.numUo, x.tpGratFunc, x.descTpGratFunc, x.tpOutRem, x.descTpOutRem, x.cdProvento,
                           x.ano, x.mes, x.tipoRegistro, x.codTcmUo, x.numUg),
                  std::tie(y.matricula, y.numUo, y.tpGratFunc, y.descTpGratFunc, y.tpOutRem, y.descTpOutRem, y.cdProvento,
                           y.ano, y.mes, y.tipoRegistro, y.codTcmUo, y.numUg));
        EXPECT_EQ(x.gratFunc, y.gratFunc);
        EXPECT_EQ(x.outrasRem, y.outrasRem);
    }
}

TEST_F(EContasDb, MontantesPorTipoDePagamento)
{
    montantes();
    const ec::UnidadesPagamento u{"01", "0000055", "0000007"};
    const ec::MontantesPagamento m = ec::geraDadosMonetariosRegistro41(ctx(), "2016", "05", matricula(1), 1, "1", u);
    // N and C summed, the rescission row once, the base event not sent to the court left out.
    EXPECT_EQ(m.remuneracaoBase, R("1250"));
    // The bonus of an event not sent to the court still counts; two events of one type, one row.
    EXPECT_EQ(m.gratificacoes, R("130"));
    EXPECT_EQ(m.outrasRemuneracoes, R("40"));
    EXPECT_EQ(m.descontos, R("115"));
    EXPECT_EQ(m.previdencia, R("90"));
    EXPECT_EQ(m.irrf, R("25"));
    EXPECT_EQ(m.dependentesIR, 1);
    ASSERT_EQ(m.detalhes.size(), 2u);
    EXPECT_EQ(m.detalhes[0].tpGratFunc, "07");
    EXPECT_EQ(m.detalhes[0].descTpGratFunc, "CHEFIA");
    EXPECT_EQ(m.detalhes[0].gratFunc, R("130"));
    EXPECT_EQ(m.detalhes[0].cdProvento, "07");
    EXPECT_TRUE(m.detalhes[0].tpOutRem.isEmpty());
    EXPECT_EQ(m.detalhes[0].numUo, "01");
    EXPECT_EQ(m.detalhes[0].codTcmUo, "0000055");
    EXPECT_EQ(m.detalhes[0].numUg, "0000007");
    EXPECT_EQ(m.detalhes[0].tipoRegistro, "1");
    EXPECT_EQ(m.detalhes[1].tpOutRem, "03");
    EXPECT_EQ(m.detalhes[1].outrasRem, R("40"));
    EXPECT_TRUE(m.detalhes[1].tpGratFunc.isEmpty());

    // The advance takes only the 'A' rows; the final 13th only the 'F' rows.
    const auto a = ec::geraDadosMonetariosRegistro41(ctx(), "2016", "05", matricula(1), 1, "2", u);
    EXPECT_EQ(a.remuneracaoBase, R("300"));
    EXPECT_EQ(a.gratificacoes, R("11"));
    const auto f = ec::geraDadosMonetariosRegistro41(ctx(), "2016", "05", matricula(1), 1, "3", u);
    EXPECT_EQ(f.remuneracaoBase, R("999"));
    EXPECT_TRUE(f.detalhes.empty());

    // Nothing classified: every output zero, no detail row.
    const auto n = ec::geraDadosMonetariosRegistro41(ctx(), "2016", "05", matricula(2), 2, "1", u);
    EXPECT_EQ(n.remuneracaoBase, sys::Currency());
    EXPECT_EQ(n.gratificacoes, sys::Currency());
    EXPECT_EQ(n.descontos, sys::Currency());
    EXPECT_EQ(n.dependentesIR, 0);
    EXPECT_TRUE(n.detalhes.empty());

    // The routine no run calls: the first group of each kind, events sent to the court only.
    const ec::MontantesRegistro42 r42 = ec::geraDadosMonetariosRegistro42(ctx(), "2016", "05", matricula(1), 1, "1", u);
    EXPECT_TRUE(r42.gratificacao.encontrado);
    EXPECT_EQ(r42.gratificacao.valor, R("100"));
    EXPECT_EQ(r42.gratificacao.provento, "3");
    EXPECT_EQ(r42.gratificacao.tipo, "07");
    EXPECT_EQ(r42.outraRemuneracao.valor, R("40"));
    EXPECT_EQ(r42.outraRemuneracao.provento, "5");
    EXPECT_FALSE(ec::geraDadosMonetariosRegistro42(ctx(), "2016", "05", matricula(1), 1, "3", u).gratificacao.encontrado);
}

TEST_F(EContasDb, PeriodoIgualAoPorChamada)
{
    montantes();
    const ec::UnidadesPagamento u{"01", "0000055", "0000007"};
    const QStringList meses = ec::mesesQuadrimestre("402");
    ASSERT_EQ(meses, QStringList({"05", "06", "07", "08"}));
    const ec::MontantesPeriodo periodo(ctx(), "2016", meses);
    EXPECT_EQ(periodo.quantidade(), 5u); // Ana 05 (1, 2, 3) and 06 (1), Bruno 05 (1)
    for (int p : {1, 2})
        for (const QString& mes : meses)
            for (const char* tipo : {"1", "2", "3"})
                iguais(periodo.pagamento(matricula(p), p, mes, QString::fromLatin1(tipo), u),
                       ec::geraDadosMonetariosRegistro41(ctx(), "2016", mes, matricula(p), p, QString::fromLatin1(tipo), u),
                       QStringLiteral("%1 %2 %3").arg(p).arg(mes, QString::fromLatin1(tipo)).toStdString());
}

// ------------------------------------------------------------------ critique

struct Achado
{
    QString tipo, chave, mensagem;
    bool operator==(const Achado&) const = default;
};
void PrintTo(const Achado& a, std::ostream* os) { *os << (a.tipo + " " + a.chave + " " + a.mensagem).toStdString(); }

std::vector<Achado> achados(const data::ErrosExportacao& e, const QString& tipo = {})
{
    std::vector<Achado> r;
    for (const auto& l : e.linhas())
        if (tipo.isEmpty() || l.tipo == tipo)
            r.push_back({l.tipo, l.chave, l.mensagem});
    return r;
}

class CriticaEContas : public EContasDb
{
protected:
    data::ErrosExportacao erros;
    Andamento andamento;

    bool critica(const char* ano = "2016", bool semPis = false)
    {
        ec::PeriodoCritica p{QString::fromLatin1(ano), ec::mesesQuadrimestre("402"), semPis};
        return ec::ValidaInformacoesSagres(ctx(), p, erros, andamento);
    }
    void diaria(int codigo, int pessoa, const char* inicio, const char* fim, const char* ato, const char* pag)
    {
        exec(tx, "insert into DIARIAS (CODIGO, MATRICULA, INICIO, FIM, DTA_ATO, DTA_PAG, VALOR) values (:C, :M, :I, :F, "
                 ":A, :P, 100)",
             {{"C", codigo}, {"M", matricula(pessoa)}, {"I", inicio}, {"F", fim}, {"A", ato}, {"P", pag}});
    }
    // Everything classified: the critique finds nothing.
    void classificado()
    {
        exec(tx, "insert into UG_TIPO_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '01', 'PREFEITURA')");
        exec(tx, "insert into UNIDADES_GESTORAS (CODIGO, NOME, NUM_UG, COD_CONTABIL, SIGLA, CD_TIPO_UG_SAGRES) values "
                 "(1, 'PREFEITURA', '01', '1', 'PREF', 1)");
        exec(tx, "update ORGAO set CD_UG = 1");
        exec(tx, "insert into ORGAO_SAGRESPA (CODIGO, CD_ORGAO, CD_ORG_MUN_SAGRES) values (1, 1, 10)");
        exec(tx, "insert into CARGO_TIPO_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '20', 'COMISSIONADO')");
        exec(tx, "insert into CARGO_SAGRESPA (CODIGO, CD_CARGO, CD_TP_CARGOSSAGRES, QTDE_VAGAS, NUMERO_ATO, DTA_ATO) "
                 "values (1, 12, 1, 5, 'LEI 1', '2010-01-01')");
        exec(tx, "insert into SIT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '01', 'ATIVO')");
        exec(tx, "insert into VINC_FUNC_SAGRESPA (CODIGO, MATRICULA, CD_SITFUNCSAGRES, NUMPROCESSTCMPA) values "
                 "(1, :M, 1, '4/5-6')",
             {{"M", matricula(1)}});
        exec(tx, "update FUNCIONARIO set PIS_PASEP = '12056412545'");
        exec(tx, "insert into PROVENTOS_SAGRESPA (CODIGO, CD_PROVENTO, REM_BASE) values (1, 1, 'S')");
        exec(tx, "insert into PROVENTOS_SAGRESPA (CODIGO, CD_PROVENTO, CD_GRATFUNCSAGRESPA) values (2, 3, 1)");
        exec(tx, "insert into TP_GRAT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '07', 'CHEFIA')");
        exec(tx, "update PROVENTOS set INF_TCM = 'S'");
        pago(1, 1, "1000.00");
        pago(1, 2, "90.00", "N", "N", "PM");
    }
};

TEST_F(CriticaEContas, TudoClassificadoNadaAcha)
{
    classificado();
    diaria(1, 1, "2016-05-02", "2016-05-02", "2016-05-01", "2016-05-10"); // start = end passes
    diaria(2, 1, "2016-05-02", "2016-05-01", "2016-05-01", "2016-01-10"); // paid outside the quadrimester
    EXPECT_TRUE(critica()) << ::testing::PrintToString(achados(erros));
    EXPECT_TRUE(erros.vazio());
    // Every check ran and showed its progress.
    for (const char* s : {"Unidades Gestoras: 1 de 1", "Órgãos: 1 de 1", "Cargos: 1 de 1", "Funcionários: 1 de 1",
                          "Diárias: 1 de 1"})
        EXPECT_TRUE(andamento.passos.filter(QString::fromUtf8(s)).size() == 1) << s;
}

TEST_F(CriticaEContas, CadaVerificacaoComSuasMensagens)
{
    classificado();
    // Unit without type; organ without court number; a post without classification and a
    // six-digit post fully classified.
    exec(tx, "update UNIDADES_GESTORAS set CD_TIPO_UG_SAGRES = null");
    exec(tx, "delete from ORGAO_SAGRESPA");
    exec(tx, "insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, ESCOLARIDADE, CARGA_HORARIA) "
             "values (13, 'VIGIA', '5', 1000, '411010', 'N', '3', '40')");
    exec(tx, "insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, ESCOLARIDADE, CARGA_HORARIA) "
             "values (123456, 'LONGO', '5', 1000, '411010', 'N', '3', '40')");
    exec(tx, "insert into CARGO_SAGRESPA (CODIGO, CD_CARGO, CD_TP_CARGOSSAGRES, QTDE_VAGAS, NUMERO_ATO, DTA_ATO) "
             "values (2, 123456, 1, 5, 'LEI 2', '2010-01-01')");
    // Bruno: post 13, empty sex, no situation, an invalid PIS, paid in N and D.
    exec(tx, "update FUNCIONARIO set SEXO = '', PIS_PASEP = '12345678901' where MATRICULA = 2");
    pago(2, 1, "800.00", "N", "N", "SB", "05", 13);
    pago(2, 1, "400.00", "D", "A", "SB", "05", 13);
    pago(1, 1, "10.00", "N", "N", "SB", "06", 123456);
    // Ana, post type 20 without process number.
    exec(tx, "update VINC_FUNC_SAGRESPA set NUMPROCESSTCMPA = null");
    // An earning event not sent to the court, with its classification filled; a deduction unclassified.
    evento(4, "+", "N");
    exec(tx, "insert into PROVENTOS_SAGRESPA (CODIGO, CD_PROVENTO, REM_BASE) values (3, 4, 'S')");
    evento(6, "-", "S");
    // Per diems: start after end; act in December of the year before; act after start.
    diaria(1, 1, "2016-05-03", "2016-05-02", "2016-05-01", "2016-05-10");
    diaria(2, 1, "2016-01-03", "2016-01-04", "2015-12-30", "2016-06-10");
    diaria(3, 2, "2016-05-03", "2016-05-04", "2016-05-04", "2016-08-31");

    EXPECT_FALSE(critica());
    const QString bruno = matricula(2), ana = matricula(1);
    const std::vector<Achado> esperado{
        {"ERRO_UG", "1", "Preencha o tipo de Unidade Gestora do EContas"},
        {"ERRO_ORGAO", "01", "Preencha o campos Órgão do EContas"},
        {"ERRO_CARGO", "13", "Preencha o campo número Econtas"},
        {"ERRO_CARGO", "13", "Preencha o campo Qtde Vagas "},
        {"ERRO_CARGO", "13", "Preencha o campo Número do Ato "},
        {"ERRO_CARGO", "13", "Preencha o campo Data do Ato "},
        {"ERRO_CARGO", "13", "Preencha o campo tipo de cargo "},
        {"ERRO_CARGO", "123456", "Campo código do cargo maior que 5 dígitos"},
        // Ana is paid under two posts of type 20: the finding repeats once per combination.
        {"ERRO_FUNCIONARIO", ana, "Preencher número do processo é obrigatório nos tipos de cargo 20,21 e 40."},
        {"ERRO_FUNCIONARIO", ana, "Preencher número do processo é obrigatório nos tipos de cargo 20,21 e 40."},
        {"ERRO_FUNCIONARIO", bruno, "Campo Sexo com Valor Inválido()."},
        {"ERRO_FUNCIONARIO", bruno, "Preencha Situação Funcional "},
        {"ERRO_FUNCIONARIO", bruno, "Pis/Pasep Inválido "},
        {"ERRO_FUNCIONARIO", bruno, "Campo Sexo com Valor Inválido()."},
        {"ERRO_FUNCIONARIO", bruno, "Preencha Situação Funcional "},
        {"ERRO_FUNCIONARIO", bruno, "Pis/Pasep Inválido "},
        {"ERRO_EVENTOS", "4", "Preencha o campos Gratificação,Outras Remunerações ou marque salário base."},
        {"ERRO_DIARIA", ana,
         "\"Data de Início\" da Diária deve ser menor ou igual a \"Data de Fim\" Código (1)"},
        {"ERRO_DIARIA", ana,
         "\"Data do Ato\" da Diária deve ser menor ou igual a \"Data de Início\" e deve estar no mesmo exercício.  "
         "Código (2)"},
        {"ERRO_DIARIA", bruno,
         "\"Data do Ato\" da Diária deve ser menor ou igual a \"Data de Início\" e deve estar no mesmo exercício.  "
         "Código (3)"},
    };
    EXPECT_EQ(achados(erros), esperado);
    EXPECT_EQ(erros.linhas().front().tipoDesc, "Inconsistências referentes às Unidades Gestoras :");
    EXPECT_EQ(erros.linhas().back().tipoDesc, "Inconsistências referentes às Diárias :");
}

TEST_F(CriticaEContas, AnoEPisPasep)
{
    classificado();
    exec(tx, "update VINC_FUNC_SAGRESPA set NUMPROCESSTCMPA = ''");
    exec(tx, "update FUNCIONARIO set PIS_PASEP = '12345678901'");
    pago(2, 1, "800.00");
    exec(tx, "update FOLHA set ANO_REF = '2014'");
    // Up to 2014 the process number is not asked for.
    critica("2014");
    const QString ana = matricula(1);
    EXPECT_EQ(achados(erros, "ERRO_FUNCIONARIO"),
              (std::vector<Achado>{{"ERRO_FUNCIONARIO", ana, "Pis/Pasep Inválido "},
                                   {"ERRO_FUNCIONARIO", matricula(2), "Preencha Situação Funcional "},
                                   {"ERRO_FUNCIONARIO", matricula(2), "Pis/Pasep Inválido "}}));
    // "Não enviar funcionários sem PIS/PASEP" drops both PIS tests.
    critica("2014", true);
    EXPECT_EQ(achados(erros, "ERRO_FUNCIONARIO"),
              (std::vector<Achado>{{"ERRO_FUNCIONARIO", matricula(2), "Preencha Situação Funcional "}}));
    // No pay rows in the period: units, organs, posts and bonds find nothing.
    critica("2015");
    EXPECT_TRUE(erros.vazio());
}

} // namespace econtas_db_test
