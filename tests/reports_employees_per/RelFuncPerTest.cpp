// The customised employee report over a small synthetic entity: the catalogue
// and its joins, the statement the database accepts, the rows it lists, the
// event values, the in-memory filter and the run-time column report's PDF.

#include "ReportsFixture.h"

#include "EntidadeSintetica.h"
#include "data/DefinicoesCampos.h"
#include "data/reports/TRptPer.h"
#include "reports/employees/reports/RelFuncPerExecucao.h"

#include "platform/report/Export.h"
#include "platform/report/Layout.h"
#include "platform/report/Painter.h"

#include <QRegularExpression>

namespace rel_func_per_test {

using namespace reports::employees;

// The catalogue's field of a title (the first one).
CampoCatalogo campo(const QList<CampoCatalogo>& cat, const QString& display)
{
    for (const CampoCatalogo& c : cat)
        if (c.display == display)
            return c;
    ADD_FAILURE() << "no field " << display.toStdString();
    return {};
}

class RelFuncPer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dm.connectMain(reports_fixture::params(files.mainPath()));
        dm.connectAudit(reports_fixture::params(files.auditPath()));
        entidade::Parametros p;
        p.vinculos = 12;
        entidade::gerar(dm.VADIravid, p);
        dm.commitRetaining();
        db::Query q(dm.VADIravid, "SELECT CODIGO, NOME FROM PROVENTOS ORDER BY CODIGO");
        q.execute();
        QList<Evento> eventos;
        while (q.next())
            eventos << Evento{q.value(0).toString(), q.value(1).toString()};
        cat = catalogo(eventos);
    }
    void TearDown() override { dm.disconnectAll(); }

    void exec(const QString& sql, const FuncaoGeral::SqlParams& ps = {})
    {
        dm.VADIravid.execute(sql, ps);
        dm.commitRetaining();
    }
    QList<CampoCatalogo> campos(const QStringList& titulos)
    {
        QList<CampoCatalogo> out;
        for (const QString& t : titulos)
            out << campo(cat, t);
        return out;
    }
    static SelecaoRelFuncPer todos()
    {
        SelecaoRelFuncPer s;
        s.vinculos = {"1", "2", "3", "4"};
        return s;
    }
    static SelecaoRelFuncPer maio()
    {
        SelecaoRelFuncPer s = todos();
        s.ano = "2024";
        s.mes = "05";
        s.tipoFolha = "N";
        return s;
    }
    ResultadoRelFuncPer rodar(const SelecaoRelFuncPer& s, const QList<CampoCatalogo>& esc,
                              const QList<ConfiguracaoCampo>& conf = {})
    {
        ExecucaoRelFuncPer e;
        e.selecao = s;
        e.escolhidos = esc;
        e.configuracoes = conf;
        return executarRelFuncPer(dm.VADIravid, e);
    }
    // A column of the result's rows, as text, in order.
    static QStringList coluna(const ResultadoRelFuncPer& r, const QString& nome)
    {
        QStringList out;
        if (!r.dados)
            return out;
        const int f = r.dados->fieldByName(nome).index();
        for (int i = 0; i < r.dados->recordCount(); ++i)
            out << r.dados->displayTextAt(i, f);
        return out;
    }

    testsupport::TestDatabase files;
    TDm dm;
    QList<CampoCatalogo> cat;
};

TEST_F(RelFuncPer, CatalogueNumbersItsRowsAndEvents)
{
    ASSERT_GT(cat.size(), 114);
    for (int i = 0; i < cat.size(); ++i)
        EXPECT_EQ(cat[i].indice, i + 1);
    EXPECT_EQ(cat[0].campoSql, "VF.MATRICULA");
    EXPECT_EQ(cat[73].campo, "FORMA_INGRESSO");
    EXPECT_EQ(cat[73].tipo, "STRING") << "a decoded text";
    EXPECT_EQ(cat[113].display, "Situação Funcional (EContas)");
    const CampoCatalogo ev = cat[114];
    EXPECT_TRUE(ev.evento());
    EXPECT_EQ(ev.campo, "EVE1");
    EXPECT_TRUE(ev.campoSql.isEmpty());
    EXPECT_EQ(ev.tipo, "CURRENCY");
    // Titles are kept to 30 characters.
    const QList<CampoCatalogo> longo = catalogo({{"77", QString(40, u'X')}});
    EXPECT_EQ(longo.last().display, "77-" + QString(27, u'X'));
}

TEST_F(RelFuncPer, FromClauseBringsEachNeededSourceFirst)
{
    struct Caso
    {
        QStringList titulos;
        bool competencia;
        QStringList emOrdem;   // the joins in this order
    };
    const Caso casos[] = {
        {{"Cidade"}, false, {"FUNCIONARIO FUNC", "MUNICIPIO MUN"}},
        {{"CBO"}, false, {"CARGOS CAR  ON CAR.CODIGO = VF.CARGO", "CBO CB"}},
        {{"CBO"}, true, {"VINC_FUNC_FOLHA VFF", "CARGOS CAR  ON CAR.CODIGO = VFF.CD_CARGO", "CBO CB"}},
        {{"Situação Funcional (EContas)"}, false, {"VINC_FUNC_SAGRESPA VFP", "SIT_FUNC_SAGRESPA SFP"}},
        {{"Classe"}, false, {"NIVEL_SALARIO NIV_SAL", "CLASSES CLNIV"}},
        {{"Setor", "Órgão"}, true, {"SETOR.CODIGO = VFF.CD_SETOR", "ORG.CODIGO = VFF.CD_ORGAO"}},
        {{"Setor", "Órgão"}, false, {"SETOR.CODIGO = VF.SETOR", "ORG.CODIGO = VF.ORGAO"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulos.join(",").toStdString());
        QStringList aliases;
        for (const CampoCatalogo& f : campos(c.titulos))
            aliases << f.alias;
        const QString from = montarFrom(aliasesEmUso(aliases, false), c.competencia);
        EXPECT_TRUE(from.startsWith(" FROM VINCULOS_FUNCIONARIO VF"));
        EXPECT_EQ(reports_fixture::missingInOrder(from, c.emOrdem), QString()) << from.toStdString();
        EXPECT_EQ(from.contains("VINC_FUNC_FOLHA"), c.competencia);
    }
}

TEST_F(RelFuncPer, DatabaseAcceptsEveryFieldAndGrouping)
{
    // Each field alone (the default order names the person), with and
    // without a competence; the gross pay and pension bases only with one.
    for (const CampoCatalogo& f : cat) {
        for (bool comp : {false, true}) {
            if (!comp && (f.alias == "SBRUTO" || f.alias == "VG" || f.alias == "VGD"))
                continue;
            if (f.evento())
                continue;
            SCOPED_TRACE(QString("%1 %2").arg(f.display).arg(comp).toStdString());
            const Consulta c = montarConsulta(comp ? maio() : todos(), {f});
            EXPECT_NO_THROW({
                db::Query q(dm.VADIravid, c.sql);
                for (const auto& p : c.params)
                    q.bind(p.first, p.second);
                q.execute();
            }) << c.sql.toStdString();
        }
    }
    // Every grouping, with every field at once and each basic condition.
    QList<CampoCatalogo> todosCampos;
    for (const CampoCatalogo& f : cat)
        if (!f.evento() && f.alias != "VGD")
            todosCampos << f;
    for (int g = 1; g <= 13; ++g) {
        for (bool comp : {false, true}) {
            SCOPED_TRACE(QString("grouping %1 %2").arg(g).arg(comp).toStdString());
            SelecaoRelFuncPer s = comp ? maio() : todos();
            s.agrupar = g;
            s.ordem = QString::number(1 + g % 5) + " - x";
            s.orgao = "1";
            s.unidOrc = "1";
            s.setor = "1";
            s.lotacao = "1";
            s.fonte = "1";
            s.cargo = "1";
            s.depto = "1";
            s.matricula = "0000001";
            s.funcionario = "1";
            s.evento = comp ? "1" : "";
            s.ativo = DuasVias::Primeiro;
            s.nivel = DuasVias::Segundo;
            s.sexo = 0;
            s.estadoCivil = "S";
            s.grauInstrucao = "07";
            s.chSemanal = "40";
            s.chMensal = "200";
            s.mesNascimento = 3;
            s.mesAdmissao = 4;
            s.admissaoIni = QDate(2000, 1, 1);
            s.admissaoFim = QDate(2024, 1, 1);
            QList<CampoCatalogo> esc = todosCampos;
            if (!comp)
                esc.erase(std::remove_if(esc.begin(), esc.end(),
                                         [](const CampoCatalogo& f) { return f.alias == "SBRUTO" || f.alias == "VG"; }),
                          esc.end());
            const Consulta c = montarConsulta(s, esc);
            EXPECT_NO_THROW({
                db::Query q(dm.VADIravid, c.sql);
                for (const auto& p : c.params)
                    q.bind(p.first, p.second);
                q.execute();
            }) << c.sql.toStdString();
        }
    }
}

TEST_F(RelFuncPer, SelectionListsTheRightBonds)
{
    const QList<CampoCatalogo> esc = campos({"Matrícula", "Nome"});
    // Bonds 1..12 of the synthetic entity; a bond without pay rows in May is
    // left out once the competence is given.
    const int semFolha = 12;
    exec("DELETE FROM FOLHA WHERE MATRICULA = :M", {{"M", entidade::Perfil::matricula(semFolha)}});
    EXPECT_EQ(coluna(rodar(todos(), esc), "MATRICULA").size(), 12);
    const QStringList comMaio = coluna(rodar(maio(), esc), "MATRICULA");
    EXPECT_EQ(comMaio.size(), 11);
    EXPECT_FALSE(comMaio.contains(entidade::Perfil::matricula(semFolha)));

    // Weekly hours (the bond's HORA_SEM), birth and admission months, "Unid. Orç.".
    exec("UPDATE VINCULOS_FUNCIONARIO SET HORA_SEM = 20 WHERE MATRICULA = '0000003'");
    exec("UPDATE FUNCIONARIO SET DATANASC = '1980-02-10' WHERE MATRICULA = (SELECT CD_FUNCIONA FROM "
         "VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000004')");
    exec("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2010-11-03' WHERE MATRICULA = '0000005'");
    SelecaoRelFuncPer s = todos();
    s.chSemanal = "20";
    EXPECT_EQ(coluna(rodar(s, esc), "MATRICULA"), QStringList{"0000003"});
    s = todos();
    s.mesNascimento = 2;
    EXPECT_TRUE(coluna(rodar(s, esc), "MATRICULA").contains("0000004"));
    s = todos();
    s.mesAdmissao = 11;
    EXPECT_TRUE(coluna(rodar(s, esc), "MATRICULA").contains("0000005"));
    const QString uo = db::scalar(dm.VADIravid, "SELECT CD_UNID_ORC FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000001'")
                           .toString();
    const int naUo = db::scalar(dm.VADIravid, "SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE CD_UNID_ORC = :U",
                                {{"U", uo.toInt()}})
                         .toInt();
    s = todos();
    s.unidOrc = uo;
    EXPECT_EQ(coluna(rodar(s, esc), "MATRICULA").size(), naUo);
    ASSERT_LT(naUo, 12) << "the fixture needs several budget units";

    // Each two-way pair selects by its stored value ("Nível Médio" is 'N').
    exec("UPDATE VINCULOS_FUNCIONARIO SET NIVEL = 'N', ATIVO = 'S'");
    exec("UPDATE VINCULOS_FUNCIONARIO SET NIVEL = 'S', ATIVO = 'N' WHERE MATRICULA = '0000002'");
    s = todos();
    s.nivel = DuasVias::Primeiro;
    EXPECT_EQ(coluna(rodar(s, esc), "MATRICULA").size(), 11);
    s.nivel = DuasVias::Segundo;
    EXPECT_EQ(coluna(rodar(s, esc), "MATRICULA"), QStringList{"0000002"});
    s = todos();
    s.ativo = DuasVias::Segundo;
    EXPECT_EQ(coluna(rodar(s, esc), "MATRICULA"), QStringList{"0000002"});

    // A value with a quote is a value, never SQL.
    s = todos();
    s.matricula = "0' OR '1'='1";
    EXPECT_EQ(rodar(s, esc).mensagem, kMsgSemRegistros);
    // No bond type ticked lists nothing.
    s = todos();
    s.vinculos.clear();
    EXPECT_EQ(rodar(s, esc).mensagem, kMsgSemRegistros);
}

TEST_F(RelFuncPer, AgeAndServiceAreCountedAtTheCompetenceEnd)
{
    exec("UPDATE FUNCIONARIO SET DATANASC = '1990-05-31' WHERE MATRICULA = (SELECT CD_FUNCIONA FROM "
         "VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000001')");
    exec("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2014-06-01' WHERE MATRICULA = '0000001'");
    SelecaoRelFuncPer s = maio();
    s.matricula = "0000001";
    const ResultadoRelFuncPer r = rodar(s, campos({"Matrícula", "Idade", "Anos Serviço"}));
    EXPECT_FALSE(r.consulta.sql.contains("current_date"));
    EXPECT_TRUE(r.consulta.sql.contains("cast('31.05.2024' as DATE)"));
    EXPECT_EQ(coluna(r, "IDADE"), QStringList{"34"}) << "birthday on the competence's last day";
    EXPECT_EQ(coluna(r, "ANOS_SERVICO"), QStringList{"10"});
}

TEST_F(RelFuncPer, ValidationRulesInOrder)
{
    struct Caso
    {
        int campos;
        QString ano, mes, tipo, evento;
        QStringList aliases;
        QString msg;
    };
    const QString r4 =
        "Se campo \"Mês\" estiver preenchido os Campos \"Ano\" e \"Tipo de Folha\" também devem ser preenchidos";
    const QString r6 =
        "Para tirar esse relatório com essas informações é necessário preencher os campos ano , mês e tipo de folha";
    const Caso casos[] = {
        {0, "20", "", "", "", {}, "É necessário selecionar pelo menos um campo."},
        {1, "20", "", "", "", {}, "O campo ano deve possuir 4 caracteres ou ficar em branco."},
        {1, "20x4", "05", "N", "", {}, "O campo ano deve possuir 4 caracteres ou ficar em branco."},
        {1, "2024", "", "N", "", {},
         "Se campo \"Ano\" estiver preenchido os Campos \"Mês\" e \"Tipo de Folha\" também devem ser preenchidos"},
        {1, "", "05", "", "", {}, r4},
        {1, "", "", "N", "", {}, r4},
        {1, "", "", "", "1", {}, r6},
        {1, "", "", "", "", {"SBRUTO"}, r6},
        {1, "2024", "05", "N", "1", {"SBRUTO"}, ""},
        {1, "", "", "", "", {"REM", "SLIQ"}, ""},
    };
    for (const Caso& c : casos) {
        SelecaoRelFuncPer s;
        s.ano = c.ano;
        s.mes = c.mes;
        s.tipoFolha = c.tipo;
        s.evento = c.evento;
        EXPECT_EQ(criticarFormulario(s, c.campos, c.aliases), c.msg) << c.ano.toStdString() << c.aliases.join(",").toStdString();
    }
}

TEST_F(RelFuncPer, EventValuesCreditDebitNoneAndThirteenthKinds)
{
    // Bond 1: its base salary (credit) 1,000.00; event 3 a debit of 55.10; event
    // 6 no row. Thirteenth payroll 'D': two kinds summed.
    const auto m1 = entidade::Perfil::matricula(1);
    exec("UPDATE FOLHA SET VL_TOTAL_PRO = 1000, VL_TOTAL_DSP = 0 WHERE MATRICULA = :M AND CD_PROVENTO = 1",
         {{"M", m1}});
    auto copiar = [&](int evento, const QString& tipoProv, const QString& tipoFolha, const QString& decimo,
                      const QString& pro, const QString& dsp) {
        exec("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
             "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
             "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
             "SELECT FIRST 1 DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, :EV, CPROV, :TP, OPERACAO, "
             "FIXO, QUANTIDADE, BASE_CALCULO, CAST(:PRO AS NUMERIC(18,2)), CAST(:DSP AS NUMERIC(18,2)), ACAO, :TF, "
             ":DEC, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO "
             "FROM FOLHA WHERE MATRICULA = :M AND CD_PROVENTO = 1",
             {{"EV", evento}, {"TP", tipoProv}, {"PRO", pro}, {"DSP", dsp}, {"TF", tipoFolha}, {"DEC", decimo}, {"M", m1}});
    };
    exec("DELETE FROM FOLHA WHERE MATRICULA = :M AND CD_PROVENTO IN (3, 6, 14)", {{"M", m1}});
    copiar(3, "D", "N", "N", "0", "55.10");
    copiar(14, "P", "D", "P", "300.00", "0");
    copiar(14, "P", "D", "F", "450.25", "0");

    SelecaoRelFuncPer s = maio();
    s.matricula = m1;
    const QList<CampoCatalogo> esc = campos({"Matrícula", "1-SALARIO BASE", "3-RESSARCIMENTO PARCELADO", "6-HORA EXTRA 50%"});
    ResultadoRelFuncPer r = rodar(s, esc);
    ASSERT_TRUE(r.dados) << r.mensagem.toStdString();
    EXPECT_EQ(r.leiturasEventos, 1);
    ASSERT_EQ(r.dados->recordCount(), 1);
    EXPECT_EQ(r.dados->fieldByName("EVE1").asCurrency(), sys::Currency::fromUnits(1000));
    EXPECT_EQ(r.dados->fieldByName("EVE3").asCurrency(), sys::Currency::fromCents(5510));
    EXPECT_EQ(r.dados->fieldByName("EVE6").asCurrency(), sys::Currency());
    EXPECT_FALSE(r.dados->fieldByName("EVE6").isNull()) << "no row is 0, not empty";

    s.tipoFolha = "D";
    r = rodar(s, campos({"Matrícula", "14-13 SALARIO"}));
    ASSERT_TRUE(r.dados) << r.mensagem.toStdString();
    EXPECT_EQ(r.dados->fieldByName("EVE14").asCurrency(), sys::Currency::fromCents(75025));

    // Without the registration or the competence nothing runs.
    EXPECT_EQ(rodar(maio(), campos({"Nome", "1-SALARIO BASE"})).mensagem, kMsgMatricula);
    EXPECT_EQ(rodar(todos(), campos({"Matrícula", "1-SALARIO BASE"})).mensagem, kMsgCompetencia);
}

TEST_F(RelFuncPer, FieldConfigurationsFilterTheRowsInMemory)
{
    const QList<CampoCatalogo> esc = campos({"Matrícula", "Nome", "Admissão"});
    const int iMat = esc[0].indice, iNome = esc[1].indice;
    exec("UPDATE FUNCIONARIO SET NOME = 'D''ÁVILA ' || NOME WHERE MATRICULA = (SELECT CD_FUNCIONA FROM "
         "VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000007')");
    // The dialog's conditions, joined in list order.
    EntradaFiltroCampo e;
    e.contendo = "d'ávila";
    const SaidaFiltroCampo c1 = filtroDoDialogo("NOME", "STRING", e);
    ASSERT_TRUE(c1.erro.isEmpty());
    EntradaFiltroCampo e2;
    e2.igual = "0000001";
    e2.e = false;
    const SaidaFiltroCampo c2 = filtroDoDialogo("MATRICULA", "STRING", e2);
    EntradaFiltroCampo tam;
    tam.tamanho = 30;
    const SaidaFiltroCampo c3 = filtroDoDialogo("NOME", "STRING", tam);
    QList<ConfiguracaoCampo> conf;
    adicionarConfiguracao(conf, {c1.descricao, c1.condicao, iNome, "N", c1.andOr, 0});
    adicionarConfiguracao(conf, {c2.descricao, c2.condicao, iMat, "N", c2.andOr, 0});
    adicionarConfiguracao(conf, {c3.descricao, c3.condicao, iNome, "N", c3.andOr, 30});
    const ResultadoRelFuncPer r = rodar(todos(), esc, conf);
    ASSERT_TRUE(r.dados) << r.mensagem.toStdString();
    EXPECT_EQ(coluna(r, "MATRICULA"), (QStringList{"0000007", "0000001"})) << "by name";
    EXPECT_EQ(r.expressao, " ( (NOME LIKE '%d''ávila%')  OR  (MATRICULA = '0000001') ) ");
    EXPECT_EQ(r.dados->fieldByName("NOME").size(), 30) << "the size row cuts the texts";
    EXPECT_EQ(colunasRelatorio(esc, r.filtros)[1].largura, 255);
    EXPECT_EQ(colunasRelatorio(esc, r.filtros)[0].largura, esc[0].tamanho);

    // Only size rows: every row prints. A typed expression with an error prints nothing.
    EXPECT_EQ(coluna(rodar(todos(), esc, {conf[2]}), "MATRICULA").size(), 12);
    ExecucaoRelFuncPer x;
    x.selecao = todos();
    x.escolhidos = esc;
    x.filtrarPorSql = true;
    x.filtroDigitado = "DAT_ADMISS > '01/01/2100' OR";
    ResultadoRelFuncPer ruim = executarRelFuncPer(dm.VADIravid, x);
    EXPECT_FALSE(ruim.dados);
    EXPECT_TRUE(ruim.mensagem.contains("posição 29")) << ruim.mensagem.toStdString();
    x.filtroDigitado = "DAT_ADMISS > '01/01/2100'";
    ResultadoRelFuncPer vazio = executarRelFuncPer(dm.VADIravid, x);
    ASSERT_TRUE(vazio.dados);
    EXPECT_EQ(vazio.dados->recordCount(), 0) << "no row satisfies it: an empty report";
}

TEST_F(RelFuncPer, ReportPrintsWrappedColumnsGroupPagesAndTotals)
{
    exec("UPDATE FOLHA SET VL_TOTAL_PRO = 1000.50 WHERE CD_PROVENTO = 1");
    SelecaoRelFuncPer s = maio();
    s.agrupar = 2;   // organ / sector: a page per sector
    QList<CampoCatalogo> esc = campos({"Matrícula", "Nome", "Mãe", "Pai", "1-SALARIO BASE"});
    const ResultadoRelFuncPer r = rodar(s, esc);
    ASSERT_TRUE(r.dados) << r.mensagem.toStdString();
    const Agrupamento g = agrupamento(2, true);
    data::reports::ConfigRptPer cfg;
    cfg.competencia = "Maio de 2024";
    cfg.tipoFolha = "N - NORMAL";
    cfg.usuario = "OPERADOR";
    cfg.vinculos = "1,2";
    cfg.filtros = {linhaFiltro("Orgão", "1", "PREFEITURA")};
    cfg.codGroup = g.cod;
    cfg.descGroup = g.desc;
    cfg.titGroup = g.tit;
    cfg.codGroup1 = g.cod1;
    cfg.descGroup1 = g.desc1;
    cfg.titGroup1 = g.tit1;
    const report::DataSource linhas = linhasRelatorio(*r.dados);
    const int setores = db::scalar(dm.VADIravid, "SELECT COUNT(DISTINCT CD_SETOR) FROM VINC_FUNC_FOLHA WHERE "
                                                 "ANO_REF = '2024' AND MES_REF = '05' AND TIPOFOLHA = 'N'")
                            .toInt();
    ASSERT_GT(setores, 1);
    FuncaoGeral::SqlEnv env;
    const report::Document doc =
        data::reports::TRptPer::documento(FuncaoGeral::ContextoDe(dm, nullptr, env), cfg, colunasRelatorio(esc, r.filtros), linhas);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("rptper.pdf");
    ASSERT_TRUE(report::writePdf(doc, pdf));
    if (!qEnvironmentVariable("ZZ_KEEP_REPORT").isEmpty())
        report::renderPage(doc, 0, 110).save(qEnvironmentVariable("ZZ_KEEP_REPORT") + "/rptper.png");
    const QStringList paginas = reports_fixture::textoPdf(pdf);
    ASSERT_EQ(paginas.size(), setores);
    const QString p1 = paginas[0];
    // Three 300-unit columns pass the portrait band: "Pai" wraps to a second line.
    EXPECT_EQ(reports_fixture::missingInOrder(p1, {"SISTEMA:", "Usuário: OPERADOR", "RELATÓRIO:",
                                                   "RELATÓRIO DE FUNCIONÁRIOS PERSONALIZADO", "Ano:", "Maio de 2024", "Tipo de Folha:",
                                                   "N - NORMAL", "Órgão:", "Setor:", "Matrícula", "Nome", "Mãe", "Pai",
                                                   "1-SALARIO BASE", "Total de Registros:"}),
              QString())
        << p1.toStdString();
    const QString linhaTitulos = reports_fixture::lineWith(p1, "Matrícula");
    EXPECT_TRUE(linhaTitulos.contains("Mãe")) << linhaTitulos.toStdString();
    EXPECT_FALSE(linhaTitulos.contains("Pai")) << "wrapped to the next line";
    EXPECT_TRUE(p1.contains("1.000,50"));
    // Every page is one sector; the last page holds the report totals, the
    // filters and the bond types.
    const QString ultima = paginas.last();
    const int total = r.dados->recordCount();
    EXPECT_EQ(reports_fixture::missingInOrder(ultima, {"Total de Registros:", "Total de Registros:",
                                                       QString::number(total), "FILTROS:", "Orgão.....",
                                                       "VÍNCULOS:", "1-"}),
              QString())
        << ultima.toStdString();
    const QString soma = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(1000.50 * total, 'f', 2);
    EXPECT_TRUE(ultima.contains(soma)) << soma.toStdString() << "\n" << ultima.toStdString();
}

TEST(RelFuncPerRpt, BondTypeLinesAndFileColumns)
{
    const QStringList l = data::reports::TRptPer::linhasVinculos(
        {{"1", "REGIME GERAL"}, {"2", "REGIME PROPRIO DE PREVIDENCIA"}, {"3", "OPCIONAL"}, {"4", "AUTONOMO"}});
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0], " 1-REGIME GERAL       2-REGIME PROPRIO DE  3-OPCIONAL          ");
    EXPECT_EQ(l[1], " 4-AUTONOMO" + QString(10, u' '));
    const auto linhas = data::lerDefinicoesCampos("1;x;F;NOME;y;\"Nome do servidor\";300;S\n"
                                                  "2;x;F;VALOR;y;Valor;100;N\n"
                                                  "1;x;G;NOME2;y;Outro;50;S\n"
                                                  "3;x;F; ;y;Vazio;50;S\n",
                                                  "RptEve.tbq");
    const auto cols = data::reports::TRptPer::colunasDoArquivo(linhas, "2,1,3");
    ASSERT_EQ(cols.size(), 4);
    EXPECT_EQ(cols[0].campo, "VALOR");
    EXPECT_TRUE(cols[0].monetario);
    EXPECT_EQ(cols[1].titulo, "Nome do servidor");
    EXPECT_EQ(cols[2].campo, "NOME2");
    EXPECT_EQ(data::nomeQualificado(linhas, "1"), "G.NOME2") << "the last matching line wins";
    EXPECT_EQ(data::nomeQualificado(linhas, "123"), QString()) << "cut to two characters: '12' has no line";
}

// A column narrower than its title (a code's catalogue width) is widened to the title, which
// would otherwise show cut; a wider column keeps its width.
TEST(RelFuncPerRpt, AColumnIsNeverNarrowerThanItsTitle)
{
    report::Report r = data::reports::TRptPer::definicao(
        report::EntityInfo{}, data::reports::ConfigRptPer{},
        {{"CARGO", QStringLiteral("Cód. Cargo"), 20, false}, {"NOME", QStringLiteral("Nome"), 300, false}}, {});
    report::Font negrito = report::ColumnPlacement{}.font;
    negrito.bold = true;
    const report::Element* cargo = r.element(QStringLiteral("RLBCHeader"), QStringLiteral("title_CARGO"));
    const report::Element* nome = r.element(QStringLiteral("RLBCHeader"), QStringLiteral("title_NOME"));
    ASSERT_TRUE(cargo && nome);
    EXPECT_GE(cargo->rect.width(), report::textWidthMm(QStringLiteral("Cód. Cargo"), negrito));
    EXPECT_DOUBLE_EQ(nome->rect.width(), report::pxToMm(300));
}

} // namespace rel_func_per_test
