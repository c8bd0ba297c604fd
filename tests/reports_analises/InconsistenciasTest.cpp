// The inconsistency checks over one small payroll: every rule's finding in the
// bonds' order with its exact text, as the choices of bond types and payroll type
// change what runs; an apostrophe in a name, a person without CPF, five bonds of
// one CPF kept whole; the findings read back from the printed report; the screen.

#include "reports/summaries/Inconsistencias.h"
#include "reports/summaries/reports/TFrmFiltroRptInconsistencias.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/reports/EntidadeRelatorio.h"
#include "data/reports/TRptInconsistencias.h"
#include "platform/report/Export.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {
namespace inconsistencias_teste {

using summaries::ParametrosInconsistencias;
using summaries::VerificacaoInconsistencias;

const QString kCpfCinco = QStringLiteral("99999999999");

// Organ 1 sector 1: ANA (0000001, type 23) and ANA (0000003, type 3), one person;
// ANA MARIA (0000002, type 3) another person with ANA's CPF; D'ÁVILA (0000004)
// dismissed in February, paid with an empty posting while the register has one;
// EVA (0000005) dismissed in March; FELIPE (0000006) active without pay rows;
// GIL (0000007) without CPF, an event twice. Organ 1 sector 12: HUGO (0000008), also
// without CPF (no shared CPF with GIL),
// a debit row under organ 2. Organ 2 sector 3: five bonds of one CPF under five
// long names.
void inserir(db::Transaction& tx)
{
    using listagem_fixture::linha;
    listagem_fixture::estrutura(tx);
    tx.execute("insert into LOTACAO (CODIGO, NOME, DISTRITO) values (5, 'ESCOLA', 0)");
    tx.execute("update PROVENTOS set PERMITE_REPETICAO = 'S' where CODIGO = 3");
    struct P
    {
        int n;
        const char* nome;
    };
    for (const P& p : {P{1, "ANA"}, P{2, "ANA MARIA"}, P{4, "D'ÁVILA"}, P{5, "EVA"}, P{6, "FELIPE"}, P{7, "GIL"},
                       P{8, "HUGO"}, P{9, "ANA"}})
        listagem_fixture::pessoa(tx, p.n, QString::fromUtf8(p.nome));
    tx.execute("update FUNCIONARIO set CPF = (select CPF from FUNCIONARIO where MATRICULA = 1) where MATRICULA = 2");
    tx.execute("update FUNCIONARIO set CPF = '' where MATRICULA in (7, 8)");
    struct V
    {
        const char* m;
        int pessoa, tipo, orgao, setor;
    };
    for (const V& v : {V{"0000001", 1, 23, 1, 1}, V{"0000002", 2, 3, 1, 1}, V{"0000003", 9, 3, 1, 1},
                       V{"0000004", 4, 23, 1, 1}, V{"0000005", 5, 23, 1, 1}, V{"0000006", 6, 23, 1, 1},
                       V{"0000007", 7, 23, 1, 1}, V{"0000008", 8, 3, 1, 12}})
        listagem_fixture::vinculo(tx, {v.m, v.pessoa, v.tipo, v.orgao, v.setor, "2020-01-01", "N", "N", "001"});
    for (int i = 0; i < 5; ++i) {
        const int n = 10 + i;
        // Made as person 3 (the helper's CPF has room for one digit), then renumbered.
        listagem_fixture::pessoa(tx, 3, QStringLiteral("PESSOA DE NOME BEM COMPRIDO NUMERO %1").arg(n));
        tx.execute("update FUNCIONARIO set MATRICULA = :M, CPF = :C where MATRICULA = 3", {{"C", kCpfCinco}, {"M", n}});
        const QByteArray m = QByteArray::number(n).rightJustified(7, '0');
        listagem_fixture::vinculo(tx, {m.constData(), n, 23, 2, 3, "2020-01-01", "N", "N", "001"});
        linha(tx, m.constData(), 1, "20", "1000", "1000");
    }
    // The second bond of ANA (its own bond code, ANA's person).
    tx.execute("update VINCULOS_FUNCIONARIO set CD_FUNCIONA = 1 where MATRICULA = '0000003'");
    tx.execute("delete from FUNCIONARIO where MATRICULA = 9");
    tx.execute("update VINCULOS_FUNCIONARIO set DATA_DESLIG = '2026-02-10' where MATRICULA = '0000004'");
    tx.execute("update VINCULOS_FUNCIONARIO set DATA_DESLIG = '2026-03-15' where MATRICULA = '0000005'");
    tx.execute("update VINCULOS_FUNCIONARIO set LOTACAO = 5 where MATRICULA = '0000004'");

    for (const char* m : {"0000001", "0000002", "0000003", "0000004", "0000005"})
        linha(tx, m, 1, "30", "1500", "1500");
    for (int i = 0; i < 2; ++i) {
        linha(tx, "0000001", 2, "1", "5", "75");
        linha(tx, "0000001", 3, "1", "0", "40");
        linha(tx, "0000007", 2, "1", "5", "75");
    }
    linha(tx, "0000008", 6, "1", "11", "110");
    // The other payroll types and months do not count.
    linha(tx, "0000006", 1, "30", "1500", "1500", nullptr, "02");
    linha(tx, "0000006", 1, "30", "1500", "1500", nullptr, "03", "C");
    tx.execute("update FOLHA set CD_ORGAO = 2 where MATRICULA = '0000008'");
}

QString evento(int codigo, const char* nome, const char* valor)
{
    return QStringLiteral("\r    Evento: %1 - %2 Valor :%3")
        .arg(QString::number(codigo).rightJustified(4, u' '),
             QString::fromUtf8(nome).left(20).leftJustified(20, u'-'), QString::fromLatin1(valor));
}

QString divergente(const char* palavra, const QString& ev)
{
    return QStringLiteral("Registro na folha com código %1 divergente do cadastro do funcionário: ")
               .arg(QString::fromUtf8(palavra))
           + ev;
}

QString repetido(int codigo, const char* nome, int vezes)
{
    return QStringLiteral("Evento repetido : %1 - %2 Ocorrências :%3")
        .arg(codigo)
        .arg(QString::fromLatin1(nome).leftJustified(30, u' '))
        .arg(vezes);
}

QString lista(const QString& inicio, const QStringList& vinculos)
{
    QString t = inicio;
    for (const QString& v : vinculos)
        t += QStringLiteral("\r    ") + v;
    return t;
}

class InconsistenciasTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        inserir(dm.VADIravid);
        dm.commitRetaining();
    }

    ParametrosInconsistencias parametros(const char* tipoFolha = "N", QList<std::int64_t> tipos = {3, 23})
    {
        ParametrosInconsistencias p;
        p.ano = "2026";
        p.mes = "03";
        p.tipoFolha = QString::fromLatin1(tipoFolha);
        p.vinculosSemRepeticao = std::move(tipos);
        return p;
    }

    static QList<std::pair<QString, QString>> achados(const VerificacaoInconsistencias& v)
    {
        QList<std::pair<QString, QString>> l;
        for (int i = 0; i < v.achados(); ++i)
            l.append({v.matricula(i), v.texto(i)});
        return l;
    }
};

TEST_F(InconsistenciasTest, EveryRuleInTheBondsOrderAsTheChoicesChange)
{
    QStringList cinco;
    for (int n = 10; n < 15; ++n)
        cinco << QStringLiteral("%1 PESSOA DE NOME BEM COMPRIDO NUMERO %2").arg(QString::number(n).rightJustified(7, u'0')).arg(n);
    const auto mesmoCpfCinco = [&](int n) {
        QStringList outros = cinco;
        outros.removeAt(n - 10);
        return std::pair{QString::number(n).rightJustified(7, u'0'), lista(summaries::textoMesmoCpf(), outros)};
    };
    const std::pair<QString, QString> anaMesmoCpf{"0000001", lista(summaries::textoMesmoCpf(), {"0000002 ANA MARIA"})};
    const std::pair<QString, QString> anaOutro{"0000001", lista(summaries::textoOutroVinculo(), {"0000003 ANA"})};
    const std::pair<QString, QString> anaRepetido{"0000001", repetido(2, "ANUENIO", 2)};
    const std::pair<QString, QString> ana3MesmoCpf{"0000003", lista(summaries::textoMesmoCpf(), {"0000002 ANA MARIA"})};
    const std::pair<QString, QString> ana3Outro{"0000003", lista(summaries::textoOutroVinculo(), {"0000001 ANA"})};
    const std::pair<QString, QString> mariaMesmoCpf{"0000002",
                                                    lista(summaries::textoMesmoCpf(), {"0000001 ANA", "0000003 ANA"})};
    const std::pair<QString, QString> davilaDeslig{"0000004", summaries::textoDesligamento() + "10/02/2026"};
    const std::pair<QString, QString> davilaLota{"0000004",
                                                 divergente("da lotação", evento(1, "SALARIO BASE", "1500"))};
    const std::pair<QString, QString> eva5{"0000005", summaries::textoForaDaFolha()};
    const std::pair<QString, QString> felipe{"0000006", summaries::textoForaDaFolha()};
    const std::pair<QString, QString> gil{"0000007", repetido(2, "ANUENIO", 2)};
    const std::pair<QString, QString> hugo{"0000008", divergente("do órgão", evento(6, "INSS", "110"))};
    const auto fora = [](const char* m) { return std::pair{QString::fromLatin1(m), summaries::textoForaDaFolha()}; };

    struct Caso
    {
        const char* nome;
        ParametrosInconsistencias p;
        QList<std::pair<QString, QString>> esperado;
    };
    const QList<std::pair<QString, QString>> cincoCpf = {mesmoCpfCinco(10), mesmoCpfCinco(11), mesmoCpfCinco(12),
                                                         mesmoCpfCinco(13), mesmoCpfCinco(14)};
    const Caso casos[] = {
        {"both types may not repeat",
         parametros(),
         QList<std::pair<QString, QString>>{anaMesmoCpf, anaOutro, anaRepetido, ana3MesmoCpf, ana3Outro,
                                            mariaMesmoCpf, davilaDeslig, davilaLota, felipe, gil, hugo}
             + cincoCpf},
        // Rule 2 never runs without a checked type.
        {"no type checked",
         parametros("N", {}),
         QList<std::pair<QString, QString>>{anaMesmoCpf, anaRepetido, ana3MesmoCpf, mariaMesmoCpf, davilaDeslig,
                                            davilaLota, felipe, gil, hugo}
             + cincoCpf},
        // Type 3 unchecked: ANA of type 3 is not tested, nor counts for the other ANA.
        {"only type 23",
         parametros("N", {23}),
         QList<std::pair<QString, QString>>{anaMesmoCpf, anaRepetido, ana3MesmoCpf, mariaMesmoCpf, davilaDeslig,
                                            davilaLota, felipe, gil, hugo}
             + cincoCpf},
        // No payroll type: no pay row; every active bond flagged for processing is out of the payroll.
        {"no payroll type",
         parametros(""),
         {fora("0000001"), fora("0000003"), fora("0000002"), davilaDeslig, fora("0000004"), eva5, felipe,
          fora("0000007"), fora("0000008"), fora("0000010"), fora("0000011"), fora("0000012"), fora("0000013"),
          fora("0000014")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const VerificacaoInconsistencias v(ctx(), caso.p);
        EXPECT_EQ(v.comandos(), 3);
        const auto obtido = achados(v);
        ASSERT_EQ(obtido.size(), caso.esperado.size());
        for (qsizetype i = 0; i < obtido.size(); ++i) {
            EXPECT_EQ(obtido[i].first, caso.esperado[i].first) << i;
            EXPECT_EQ(obtido[i].second, caso.esperado[i].second) << i;
        }
    }
}

// The bonds are put in order in memory: the same order the database gives by organ,
// sector, name and registration, on names whose order needs care (accents, small
// letters, trailing blanks, a tab, a prefix) and a bond without registration.
TEST_F(InconsistenciasTest, BondsInTheDatabasesOrder)
{
    struct P
    {
        int n;
        const char* nome;
        const char* matricula;
    };
    const P pessoas[] = {{20, "ZÉ", "0000020"},      {21, "ÁLVARO", "0000021"}, {22, "ana", "0000022"},
                         {23, "ANA  ", "0000000"},   {24, "ANA\tB", "0000024"}, {25, "AN", "0000025"},
                         {26, "ANA!", "0000026"},    {27, "ANA", "0000027"},    {28, "Ana", "0000028"}};
    for (const P& p : pessoas) {
        // Made as person 3 (the helper's CPF has room for one digit), then renumbered.
        listagem_fixture::pessoa(dm.VADIravid, 3, QString::fromUtf8(p.nome));
        exec("update FUNCIONARIO set MATRICULA = :M, CPF = :C where MATRICULA = 3",
             {{"M", p.n}, {"C", QStringLiteral("000000000%1").arg(p.n)}});
        listagem_fixture::vinculo(dm.VADIravid, {p.matricula, p.n, 23, 1, 1, "2020-01-01", "N", "N", "001"});
    }
    exec("update VINCULOS_FUNCIONARIO set MATRICULA = NULL where CODIGO = 27");
    dm.commitRetaining();

    // No payroll type: every active bond flagged for processing is found out of the payroll.
    const VerificacaoInconsistencias v(ctx(), parametros(""));
    QStringList obtido;
    for (int i = 0; i < v.achados(); ++i)
        if (obtido.isEmpty() || obtido.back() != v.matricula(i))
            obtido << v.matricula(i);
    QStringList esperado;
    db::Query q(dm.VADIravid, QStringLiteral("SELECT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO FUNC "
                                             "ON FUNC.MATRICULA = VF.CD_FUNCIONA WHERE VF.ATIVO = 'S' AND VF.PROCESSA = 'S' "
                                             "ORDER BY VF.ORGAO, VF.SETOR, FUNC.NOME, VF.MATRICULA"));
    q.execute();
    while (q.next())
        esperado << q.value(0).toString();
    EXPECT_EQ(obtido.join(u','), esperado.join(u','));
}

// A rescission pays the vacation due of each complete period in an FI row of
// its own (24 twelfths in double) beside the notice's twelfth of the same
// event: not a repeated event; two rows of the notice's twelfths still are.
TEST_F(InconsistenciasTest, TheVacationDueOfEachPeriodIsNoRepeatedEvent)
{
    exec("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
         "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
         "ORDEM, AC_PMSS, PERMITE_REPETICAO) values (20, 'FERIAS INDENIZADAS', '+', 'N', 'M', 'N', 'N', 'N', 'S', 'N', "
         "'N', 'N', 'FI', 'N', 'N', 'N', 'N', 'N', 'O', 20, 'N', 'N')");
    const auto fi = [this](const char* matricula, const char* quantidade, const char* valor, const char* ref) {
        exec("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
             "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, "
             "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, REF) "
             "select null, current_date, '2026', '03', 'maria', VF.CD_FUNCIONA, VF.MATRICULA, 20, 'FI', 'P', 'M', 'N', "
             ":Q, 3000, :V, 'C', 'N', 'R', '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, 0, 0, 0, VF.CARGO, VF.VINCULO, :R "
             "from VINCULOS_FUNCIONARIO VF where VF.MATRICULA = :M",
             {{"M", matricula}, {"Q", QString::fromLatin1(quantidade)}, {"V", QString::fromLatin1(valor)},
              {"R", ref ? db::Value(QString::fromLatin1(ref)) : db::Value()}});
    };
    // EVA: the periods of 2022 (in double) and 2023 and the notice's twelfth.
    fi("0000005", "24", "6000", "02/01/2022");
    fi("0000005", "12", "3000", "02/01/2023");
    fi("0000005", "1", "250", nullptr);
    // ANA MARIA: the notice's twelfth twice.
    fi("0000002", "1", "250", nullptr);
    fi("0000002", "1", "250", nullptr);
    dm.commitRetaining();
    const VerificacaoInconsistencias v(ctx(), parametros());
    QStringList repetidos;
    for (int i = 0; i < v.achados(); ++i)
        if (v.texto(i).startsWith(u"Evento repetido : 20"))
            repetidos << v.matricula(i) + u' ' + v.texto(i);
    EXPECT_EQ(repetidos, QStringList{QStringLiteral("0000002 ") + repetido(20, "FERIAS INDENIZADAS", 2)});
}

TEST_F(InconsistenciasTest, FiveBondsOfOneCpfKeptWholeAndPrinted)
{
    const VerificacaoInconsistencias v(ctx(), parametros());
    int longo = -1;
    for (int i = 0; i < v.achados(); ++i)
        if (v.matricula(i) == u"0000010")
            longo = i;
    ASSERT_GE(longo, 0);
    EXPECT_GT(v.texto(longo).size(), 200) << "a finding is never cut";
    EXPECT_TRUE(v.texto(longo).endsWith(u"0000014 PESSOA DE NOME BEM COMPRIDO NUMERO 14"));

    const report::Report r = data::reports::TRptInconsistencias::definicao(data::entidadeRelatorio(ctx(), true), {});
    const report::Document doc = report::layout(r, v.linhas(), nullptr, report::PageStorage::TemporaryFile);
    const QString texto = pdfPages(doc, "inconsistencias.pdf").join(u'\n');
    EXPECT_EQ(reports_fixture::missingInOrder(
                  texto, {"RELATÓRIO DE INCONSISTÊNCIAS DA FOLHA", "SECRETARIA DE ADMINISTRACAO", "PESSOAL",
                          "0000001", "ANA", "Funcionários com o mesmo cpf e nomes divergentes:", "0000002 ANA MARIA",
                          "Evento repetido : 2 - ANUENIO", "D'ÁVILA", "Data do desligamento :10/02/2026",
                          "1 - SALARIO BASE-------- Valor :1500", "SECRETARIA DE SAUDE",
                          "0000013 PESSOA DE NOME BEM COMPRIDO NUMERO 13",
                          "0000014 PESSOA DE NOME BEM COMPRIDO NUMERO 14"}),
              QString());
}

TEST_F(InconsistenciasTest, TheScreenRunsTheOpenCompetence)
{
    using summaries::reports::TFrmFiltroRptInconsistencias;
    const auto abrir = [this](const QString& comp) {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        c.comp_aberta = comp;
        c.comp_aberta_normal = comp;
        return std::make_unique<TFrmFiltroRptInconsistencias>(c);
    };
    std::vector<report::Document> docs;
    auto f = abrir("202603");
    f->mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(f->windowTitle(), "Relatório de inconsistências da folha");
    EXPECT_FALSE(f->EAno->isVisible());
    EXPECT_FALSE(f->PCFiltros->isVisible());
    EXPECT_TRUE(f->CLBVinculo->isVisible());
    EXPECT_TRUE(f->CBBTIPOFOLHA->currentText().startsWith(u'N')) << f->CBBTIPOFOLHA->currentText().toStdString();
    f->resize(f->sizeHint().boundedTo(QSize(1366, 768)));
    for (QAbstractButton* b : f->findChildren<QAbstractButton*>()) {
        if (b->isVisible()) {
            EXPECT_TRUE(f->rect().contains(QRect(b->mapTo(f.get(), QPoint(0, 0)), b->size())));
        }
    }
    if (const QString dir = qEnvironmentVariable("ZZ_KEEP_REPORT"); !dir.isEmpty())
        f->grab().save(dir + "/TFrmFiltroRptInconsistencias.png");

    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(f->Ano, "2026");
    EXPECT_EQ(f->Mes, "03");
    EXPECT_EQ(f->comandosUltimaExecucao(), 3);
    EXPECT_EQ(f->LProg->text(), "Funcionário 13 de 13");
    EXPECT_EQ(f->GProg->value(), 13);
    ASSERT_EQ(docs.size(), 1u);
    if (!docs.empty()) {
        EXPECT_TRUE(pdfPages(docs[0], "inconsistencias_tela.pdf").join(u'\n').contains(u"Funcionário com cadastro ativo"));
    }

    // A competence without pay rows nor processing bonds: nothing found, nothing shown.
    exec("update VINCULOS_FUNCIONARIO set PROCESSA = 'N'");
    auto g = abrir("202605");
    g->mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
    mensagens.textos.clear();
    EXPECT_TRUE(g->executarOK());
    EXPECT_EQ(docs.size(), 1u);
    EXPECT_TRUE(mensagens.textos.contains("Não foram encontradas inconsistências")) << mensagens.textos.join('|').toStdString();

    // No open competence: said, nothing run.
    auto h = abrir(QString());
    h->mostrarDocumento = [&](const report::Document& d) { docs.push_back(d); };
    mensagens.textos.clear();
    EXPECT_FALSE(h->executarOK());
    EXPECT_EQ(docs.size(), 1u);
    EXPECT_TRUE(mensagens.textos.contains("Não há competência aberta.")) << mensagens.textos.join('|').toStdString();
}

} // namespace inconsistencias_teste
} // namespace
