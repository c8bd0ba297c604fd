// The SIM history database side of a generation: loading the generated files, the refusals
// and their error files, the rollback of a failed run, the keys the generators ask, and the
// previous month's check. Files are made by the record builders, as the generators make them.

#include "ArquivosDeFora.h"
#include "TestDatabase.h"
#include "data/MessageSink.h"
#include "platform/system/InputFile.h"
#include "platform/textfile/Reader.h"
#include "sim/AnalisadorSIM.h"
#include "sim/LinhaSIM.h"
#include "sim/RegistrosSIM.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace analisadorteste {

struct Mensagens : data::MessageSink
{
    QStringList vistas;
    using data::MessageSink::show;
    void show(const QString&, const QString& texto, Icon) override { vistas << texto; }
};

// A display that counts what it is told and keeps the last of it.
struct ProgressoContado : sim::ProgressoSIM
{
    qint64 chamadas = 0;
    QString ultimoStatus;
    int ultimaPosicao = -1;
    int ultimoMaximo = -1;
    void status(const QString& texto) override
    {
        ++chamadas;
        ultimoStatus = texto;
    }
    void posicao(int atual, int maximo) override
    {
        ++chamadas;
        ultimaPosicao = atual;
        ultimoMaximo = maximo;
    }
};

const sim::CompetenciaSIM kComp{QStringLiteral("2024"), QStringLiteral("04")};

sim::RegistroAP agente(const QString& cpf, const QString& ato)
{
    sim::RegistroAP r;
    r.comp = kComp;
    r.codmun = QStringLiteral("123");
    r.Versao = QStringLiteral("202400");
    r.cod_org = QStringLiteral("01");
    r.Unid_orc = QStringLiteral("02");
    r.cpf = cpf;
    r.ingresso = QStringLiteral("C");
    r.tiporelacao = QStringLiteral("E");
    r.num_exped = ato;
    r.tipo_exped = r.tipoamp = QStringLiteral("D");
    r.num_amp = QStringLiteral("L1");
    r.matricula = QStringLiteral("000001");
    r.sit_func = QStringLiteral("1");
    r.reg_func = QStringLiteral("E");
    r.reg_prev = QStringLiteral("P");
    r.cbo = QStringLiteral("411010");
    r.cargo = QStringLiteral("10");
    r.horas_sem = QStringLiteral("40");
    r.rg = QStringLiteral("123");
    r.org_emiss = QStringLiteral("SSP");
    r.t_eleitor = QStringLiteral("456");
    r.ecivil = r.g_instr = r.sexo = QStringLiteral("1");
    r.nome = QStringLiteral("Fulano");
    r.ENDERECO = QStringLiteral("Rua A, 10"); // a comma inside a quoted field
    return r;
}

sim::RegistroItem item(const QString& codigo)
{
    sim::RegistroItem r;
    r.comp = kComp;
    r.municipio = QStringLiteral("123");
    r.cod_item = codigo;
    r.tipo_item = QStringLiteral("R");
    r.descricao_item = QStringLiteral("Salario");
    r.tipo_amp = QStringLiteral("L");
    r.num_amp = r.num_ato = QStringLiteral("A1");
    r.classe = QStringLiteral("O");
    return r;
}

sim::RegistroConcessao concessao(const QString& cpf, const QString& ato, const QString& codItem)
{
    sim::RegistroConcessao r;
    r.comp = kComp;
    r.municipio = QStringLiteral("123");
    r.versao = QStringLiteral("202400");
    r.orgao = QStringLiteral("01");
    r.unid_org = QStringLiteral("02");
    r.Cpf = cpf;
    r.FIngresso = QStringLiteral("C");
    r.RelServPub = QStringLiteral("E");
    r.Num_Exped = ato;
    r.CodItem = codItem;
    r.NUmExped_conc = QStringLiteral("C1");
    r.TExpedConc = QStringLiteral("D");
    return r;
}

sim::RegistroFP folha()
{
    sim::RegistroFP r;
    r.comp = kComp;
    r.municipio = QStringLiteral("123");
    r.versao = QStringLiteral("202400");
    r.orgao = QStringLiteral("01");
    r.unidade_orc = QStringLiteral("02");
    r.tipo = QStringLiteral("AN");
    r.emissao = QDate(2024, 4, 30);
    r.datareferencia = QStringLiteral("202404");
    r.valortotalproventos = sys::Currency::fromCents(123450);
    return r;
}

sim::RegistroAF valor(const QString& cpf, const QString& codItem, const QDate& emissao)
{
    sim::RegistroAF r;
    r.comp = kComp;
    r.municipio = QStringLiteral("123");
    r.versao = QStringLiteral("202400");
    r.orgao = QStringLiteral("01");
    r.unidade_orc = QStringLiteral("02");
    r.tipo = QStringLiteral("AN");
    r.dataemissao = emissao;
    r.cpf = cpf;
    r.f_ingresso = QStringLiteral("C");
    r.trspublico = QStringLiteral("E");
    r.num_exped = QStringLiteral("AB12");
    r.coditem = codItem;
    r.valoritem = sys::Currency::fromCents(1000);
    r.classe = QStringLiteral("A");
    r.CH_MENSAL = QStringLiteral("200");
    return r;
}

sim::RegistroDS desligamento(const QString& cpf)
{
    sim::RegistroDS r;
    r.comp = kComp;
    r.codmun = QStringLiteral("123");
    r.V_ORC = QStringLiteral("202400");
    r.cod_org = QStringLiteral("01");
    r.Unid_orc = QStringLiteral("02");
    r.cpf = cpf;
    r.ingresso = QStringLiteral("C");
    r.tiporelacao = QStringLiteral("E");
    r.num_exped_posse = QStringLiteral("N2");
    r.num_exped_deslig = QStringLiteral("d9");
    r.tipo_deslig = QStringLiteral("3");
    r.t_exped_deslig = QStringLiteral("P");
    return r;
}

class AnalisadorSIM : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{true};
    QTemporaryDir raiz;
    QTemporaryDir pasta;
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.simPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
    }

    std::unique_ptr<sim::AnalisadorSIM> analisador()
    {
        auto a = std::make_unique<sim::AnalisadorSIM>(tx, raiz.path(), &mensagens);
        a->fano = kComp.ano;
        a->fmes = kComp.mes;
        a->fdiretorio = pasta.path();
        return a;
    }

    void arquivo(const char* codigo, const QStringList& linhas)
    {
        sim::GeraArquivoSIM(linhas, QDir(pasta.path()).filePath(
                                        sim::nomeArquivoSIM(QString::fromLatin1(codigo), kComp.ano, kComp.mes)));
    }

    QStringList erros(const char* codigo)
    {
        const QString caminho = sim::arquivoErroSIM(raiz.path(), QString::fromLatin1(codigo));
        if (!QFileInfo::exists(caminho))
            return {QStringLiteral("<ausente>")};
        QStringList l;
        textfile::Reader r(caminho, sim::kMaxBytesArquivoSIM);
        for (textfile::Line linha; r.next(linha);)
            l << linha.text;
        return l;
    }

    int contar(const QString& sql)
    {
        return int(db::scalar(tx, sql).toInt());
    }

    // The generated files of the competence: every refusal reason met once.
    void arquivosDaCompetencia()
    {
        arquivo("AP", {sim::SIM_AGP_MUNV2009(agente("1", "ab12")), sim::SIM_AGP_MUNV2009(agente("2", "N2")),
                       sim::SIM_AGP_MUNV2009(agente("1", "AB12"))});
        arquivo("DS", {sim::SIM_DESLIG_AGPM(desligamento("2")), sim::SIM_DESLIG_AGPM(desligamento("2")),
                       sim::SIM_DESLIG_AGPM(desligamento("9"))});
        arquivo("IR", {sim::SIM_ITENSREM(item("1001")), sim::SIM_ITENSREM(item("1003"))});
        arquivo("CR", {sim::SIM_CONS_ITEMREM(concessao("1", "Ab12", "1001")),
                       sim::SIM_CONS_ITEMREM(concessao("7", "X", "9999")),
                       sim::SIM_CONS_ITEMREM(concessao("1", "AB12", "1001")),
                       sim::SIM_CONS_ITEMREM(concessao("1", "AB12", "1003")),
                       QStringLiteral("\"956\",\"123\",202400")});
        arquivo("FP", {sim::SIM_FOLHA(folha())});
        arquivo("AF", {sim::SIM_AGP_FOLHA(valor("1", "1001", QDate(2024, 4, 30))),
                       sim::SIM_AGP_FOLHA(valor("1", "1002", QDate(2024, 4, 1))),
                       sim::SIM_AGP_FOLHA(valor("1", "1001", QDate(2024, 4, 30)))});
    }
};

} // namespace analisadorteste

using AnalisadorSIMTeste = analisadorteste::AnalisadorSIM;

TEST_F(AnalisadorSIMTeste, LoadsTheFilesAndListsEveryRefusalByReason)
{
    using namespace analisadorteste;
    // Item 1003 was sent in an earlier year: its IR line is passed over, no error, and a
    // concession of it passes its relation to IR.
    tx.execute(QStringLiteral("INSERT INTO IR (COMP, ANO, TP_DOC, CD_MUN, CD_ITN, TP_ITN, DE_ITN, TP_AMP, NR_AMP, DT_AMP, "
                              "DT_PAM, NR_NOR, DT_NOR, DT_PNO) VALUES ('202311', '2023', '954', '123', '1003', 'R', "
                              "'X', 'L', 'A1', '20230101', '20230101', 'A1', '20230101', '20230101')"));
    arquivosDaCompetencia();
    auto a = analisador();
    EXPECT_FALSE(a->Analisar());

    EXPECT_EQ(erros("AP"), QStringList{QStringLiteral("Erro Registros já existem no banco Linhas:3")});
    EXPECT_EQ(erros("DS"), (QStringList{QStringLiteral("Erro de Relacionamento entre DS e AP Linhas:3"),
                                        QStringLiteral("Erro Registros já existem no banco Linhas:2")}));
    EXPECT_EQ(erros("IR"), QStringList{});
    EXPECT_EQ(erros("CR"), (QStringList{QStringLiteral("Erro de Relacionamento entre CR e AP Linhas:2"),
                                        QStringLiteral("Erro de Relacionamento entre CR e IR Linhas:2"),
                                        QStringLiteral("Erro Registros já existem no banco Linhas:3"),
                                        QStringLiteral("Erro Linha com menos campos que o registro Linhas:5")}));
    EXPECT_EQ(erros("AF"), (QStringList{QStringLiteral("Erro de Relacionamento entre AF e CR Linhas:2,"),
                                        QStringLiteral("Erro de Relacionamento entre AF e FP Linhas:2,"),
                                        QStringLiteral("Erro Registros Duplicado no banco Linhas:3,")}));

    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP WHERE COMP = '202404'")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP WHERE NR_EXP = 'AB12      '")), 1); // act in capitals
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP WHERE ENDER STARTING WITH 'Rua A, 10'")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM IR")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CR WHERE COMP = '202404'")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM FP WHERE VL_ORC = '0000001234.50'")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AF")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DS")), 1);
    EXPECT_TRUE(mensagens.vistas.isEmpty());

    // The report: every error file present, in its order, the IR file never.
    const QStringList relatorio = sim::relatorioErrosSIM(raiz.path());
    EXPECT_EQ(relatorio.first(), QStringLiteral("Relatório de Erros do SIM"));
    QStringList titulos;
    for (const QString& l : relatorio)
        if (l.startsWith(QStringLiteral("Erros do ")))
            titulos << l;
    EXPECT_EQ(titulos, (QStringList{"Erros do AP", "Erros do CR", "Erros do AF", "Erros do DS", "Erros do BS",
                                    "Erros do PN"}));

    // The same competence again: the tables end as after one load.
    tx.commitRetaining();
    EXPECT_FALSE(analisador()->Analisar());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CR")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM IR")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AF")), 1);
}

TEST_F(AnalisadorSIMTeste, ACleanRunEmptiesStaleErrorFilesAndStoresEverything)
{
    using namespace analisadorteste;
    QDir().mkpath(QDir(raiz.path()).filePath(QStringLiteral("bin")));
    sim::GeraArquivoSIM({QStringLiteral("Erro antigo")}, sim::arquivoErroSIM(raiz.path(), QStringLiteral("BS")));
    arquivo("AP", {sim::SIM_AGP_MUNV2009(agente("1", "N1"))});
    arquivo("IR", {sim::SIM_ITENSREM(item("1001"))});
    arquivo("CR", {sim::SIM_CONS_ITEMREM(concessao("1", "N1", "1001"))});
    EXPECT_TRUE(analisador()->Analisar());
    EXPECT_EQ(erros("BS"), QStringList{});
    EXPECT_EQ(erros("CR"), QStringList{});
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CR")), 1);
}

TEST_F(AnalisadorSIMTeste, AFailedLoadRollsTheRunBackAndUnstoredRowsAreToldOnce)
{
    using namespace analisadorteste;
    arquivo("AP", {sim::SIM_AGP_MUNV2009(agente("1", "N1"))});
    ASSERT_TRUE(analisador()->Analisar());
    tx.commitRetaining();

    // A concession the database will not store (a required field empty): dropped, told at the end.
    auto semTipo = concessao("1", "N1", "1001");
    semTipo.TExpedConc.clear();
    sim::RegistroConcessao outra = semTipo;
    outra.CodItem = QStringLiteral("1002");
    arquivo("IR", {sim::SIM_ITENSREM(item("1001")), sim::SIM_ITENSREM(item("1002"))});
    arquivo("CR", {sim::SIM_CONS_ITEMREM(semTipo), sim::SIM_CONS_ITEMREM(outra)});
    EXPECT_TRUE(analisador()->Analisar());
    EXPECT_EQ(mensagens.vistas, QStringList{QStringLiteral("CR linha 1\rCR linha 2")});
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CR")), 0);
    tx.commitRetaining();

    // An agent the database refuses ends the run: the clearing and the loads are undone, the
    // competence keeps the rows of the last good run.
    auto semTipoAto = agente("2", "N2");
    semTipoAto.tipo_exped.clear();
    arquivo("AP", {sim::SIM_AGP_MUNV2009(agente("3", "N3")), sim::SIM_AGP_MUNV2009(semTipoAto)});
    EXPECT_THROW(analisador()->Analisar(), db::Error);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP WHERE NR_CPF = '1'")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP WHERE NR_CPF = '3'")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM IR")), 2);
}

// Memory that runs out in the middle of a load (here in the display's update at the first CR
// line, standing for any allocation of the load) is that file's refusal naming it, never an
// uncaught failure: the run is rolled back whole, the competence keeps its last good run.
TEST_F(AnalisadorSIMTeste, MemoryRunningOutInALoadIsTheFilesRefusalAndTheRunIsRolledBack)
{
    using namespace analisadorteste;
    arquivo("AP", {sim::SIM_AGP_MUNV2009(agente("1", "N1"))});
    ASSERT_TRUE(analisador()->Analisar());
    tx.commitRetaining();

    arquivo("AP", {sim::SIM_AGP_MUNV2009(agente("3", "N3"))});
    arquivo("IR", {sim::SIM_ITENSREM(item("1001"))});
    arquivo("CR", {sim::SIM_CONS_ITEMREM(concessao("3", "N3", "1001"))});
    struct SemMemoria : sim::ProgressoSIM
    {
        void status(const QString& texto) override
        {
            if (texto.contains(QStringLiteral("arquivo CR")))
                throw std::bad_alloc();
        }
        void posicao(int, int) override {}
    } semMemoria;
    auto a = analisador();
    a->progresso = &semMemoria;
    const QString cr = QDir(pasta.path()).filePath(sim::nomeArquivoSIM(QStringLiteral("CR"), kComp.ano, kComp.mes));
    try {
        a->Analisar();
        ADD_FAILURE() << "the load went on without memory";
    } catch (const textfile::Error& e) {
        EXPECT_EQ(e.message(), sys::outOfMemoryMessage(cr));
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP WHERE NR_CPF = '1'")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP WHERE NR_CPF = '3'")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM IR")), 0);
    EXPECT_TRUE(mensagens.vistas.isEmpty());
}

TEST_F(AnalisadorSIMTeste, KeysInMemoryAnswerAsTheTablesDo)
{
    using namespace analisadorteste;
    // Agent 1 twice, under the acts ab12 and N2 (the one its dismissal names).
    arquivo("AP", {sim::SIM_AGP_MUNV2009(agente("1", "ab12")), sim::SIM_AGP_MUNV2009(agente("1", "N2"))});
    arquivo("DS", {sim::SIM_DESLIG_AGPM(desligamento("1"))});
    arquivo("IR", {sim::SIM_ITENSREM(item("1001"))});
    arquivo("CR", {sim::SIM_CONS_ITEMREM(concessao("1", "ab12", "1001"))});
    ASSERT_TRUE(analisador()->Analisar());
    tx.commitRetaining();

    // Each case: the generator's question, and the lookup of the history tables it stands for.
    const auto ag = [](const char* cpf, const char* ato) {
        return sim::ChaveAgente{"123", "202400", "01", "02", QString::fromLatin1(cpf), "C", "E", QString::fromLatin1(ato)};
    };
    const QString condAgente = QStringLiteral(
        "ANO = :ANO AND CD_MUN = :MUN AND EX_ORC = :ORC AND CD_ORG = :ORG AND CD_UNI = :UNI AND NR_CPF = :CPF AND "
        "FM_ING = :FM AND TP_REL = :TP AND UPPER(NR_EXP) = UPPER(:EXP)");
    const auto consulta = [&](const QString& tabela, const QString& ano, const sim::ChaveAgente& a,
                              const QString& extra, const std::vector<std::pair<QString, db::Value>>& mais) {
        std::vector<std::pair<QString, db::Value>> p{{"ANO", ano},      {"MUN", a.CD_MUN}, {"ORC", a.EX_ORC},
                                                     {"ORG", a.CD_ORG}, {"UNI", a.CD_UNI}, {"CPF", a.NR_CPF},
                                                     {"FM", a.FM_ING},  {"TP", a.TP_REL},  {"EXP", a.NR_EXP}};
        p.insert(p.end(), mais.begin(), mais.end());
        return db::scalar(tx, "SELECT COUNT(*) FROM " + tabela + " WHERE " + condAgente + extra, p).toInt() == 0;
    };

    for (const char* ano : {"2024", "2025"}) {
        auto a = analisador();
        a->fano = QString::fromLatin1(ano);
        SCOPED_TRACE(ano);
        for (const char* ato : {"ab12", "AB12", "Ab12  ", "AB1", "N2"}) {
            SCOPED_TRACE(ato);
            const sim::ChaveAgente k = ag("1", ato);
            EXPECT_EQ(a->VerificaChaveAP(k), consulta("AP", a->fano, k, {}, {}));
            EXPECT_EQ(a->VerificaChavePN(k), consulta("PN", a->fano, k, {}, {}));
            for (const char* itn : {"1001", "1002"})
                EXPECT_EQ(a->VerificaChaveCR(k, QString::fromLatin1(itn)),
                          consulta("CR", a->fano, k, " AND CD_ITN = :ITN", {{"ITN", QString::fromLatin1(itn)}}));
            for (const char* eds : {"D9", "d9", "X"})
                EXPECT_EQ(a->VerificaChaveDS(k, QString::fromLatin1(eds)),
                          consulta("DS", a->fano, k, " AND UPPER(NR_EDS) = UPPER(:EDS)",
                                   {{"EDS", QString::fromLatin1(eds)}}));
        }
        EXPECT_FALSE(a->VerificaChaveIR(QStringLiteral("123"), QStringLiteral("1001"))); // any year
        EXPECT_TRUE(a->VerificaChaveIR(QStringLiteral("124"), QStringLiteral("1001")));
    }
    EXPECT_GT(analisador()->chaves().bytes(), 0);
}

TEST_F(AnalisadorSIMTeste, PreviousMonthCheck)
{
    using namespace analisadorteste;
    const QString semAnterior = QStringLiteral("As informações da competência anterior não foram encontradas.\rNão "
                                               "será possível gerar as informações dessa competência, contate o "
                                               "suporte.");
    const QString outroMunicipio = QStringLiteral(
        "As informações do Código do Município no Cadastro de Configurações da Folha de Pagamento não batem com o "
        "Código do Município do Banco do SIM selecionado.\rNão será possível gerar as informações dessa competência, "
        "contate o suporte.");
    tx.execute(QStringLiteral("INSERT INTO FP (COMP, ANO, TP_DOC, CD_MUN, EX_ORC, CD_ORG, CD_UNI, DT_COM, TP_FOL, "
                              "DT_EMI, DT_REF, VL_ORC, VL_DSP, VL_EXT) VALUES ('202404', '2024', '958', '123', "
                              "'202400', '01', '02', '202404', 'AN', '20240430', '202404', '0', '0', '0')"));
    const struct
    {
        const char* ano;
        const char* mes;
        const char* municipio;
        bool passa;
        QString mensagem;
    } casos[] = {
        {"2024", "05", "123", true, {}},              // April loaded for this municipality
        {"2024", "05", "999", false, outroMunicipio}, // April loaded for another
        {"2024", "06", "123", false, semAnterior},    // May never loaded
        {"2025", "01", "123", true, {}},              // January: month "00", never compared with December
        {"2024", "04", "123", false, semAnterior},
    };
    auto a = analisador();
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ano) + c.mes + " " + c.municipio);
        QString msg = QStringLiteral("antiga");
        EXPECT_EQ(a->VerificaMesAnterior(c.ano, c.mes, c.municipio, msg), c.passa);
        EXPECT_EQ(msg, c.mensagem);
    }
}

// A generated file replaced by 16 MB of line ends (16.777.216 empty lines, each too short), or by
// 16 MB of lines that every relation refuses. The load streams the file through one 64 KB block,
// keeps the first thousand refused line numbers of each reason (twenty rows not stored for the
// message) and counts the rest, holds one prepared statement, and adds to the keys only the rows
// it stored (none here): its memory does not grow with the number of lines, and 32 MB leaves
// room for the database engine's own work. The display is told of the position a bounded number
// of times, not once a line, and ends on the last line. The time is printed, not bounded.
TEST_F(AnalisadorSIMTeste, MillionsOfRefusedLinesAreLoadedInBoundedMemoryAndTime)
{
    using namespace analisadorteste;
    const qint64 vazias = 16LL << 20;
    const QString naoEncontrado = sim::SIM_CONS_ITEMREM(concessao("7", "X", "9999")) + QStringLiteral("\r\n");
    const qint64 recusadas = (16LL << 20) / naoEncontrado.size();
    const QString kMais = QStringLiteral("… e mais %1 linhas com erro");
    const auto numeros = [](int ate, const char* fim) {
        QStringList n;
        for (int i = 1; i <= ate; ++i)
            n << QString::number(i);
        return n.join(u',') + QLatin1String(fim);
    };
    const auto milhar = [](qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); };
    const struct
    {
        const char* codigo;
        QByteArray linha;
        qint64 linhas;
        QStringList erros;    // the load's error file
        QStringList mensagem; // rows not stored, as the message box shows them
    } casos[] = {
        // Too short: the AP error file lists the first thousand lines.
        {"AP", "\n", vazias,
         {QStringLiteral("Erro Linha com menos campos que o registro Linhas:") + numeros(1000, " ") +
          kMais.arg(milhar(vazias - 1000))},
         {}},
        // Too short: an IR line is not stored, told in the message with the first twenty.
        {"IR", "\n", vazias, {}, [&] {
             QStringList m;
             for (int i = 1; i <= 20; ++i)
                 m << QStringLiteral("IR linha %1").arg(i);
             return m << kMais.arg(milhar(vazias - 20));
         }()},
        // Concessions of an agent and an item never sent: both relations refuse every line.
        {"CR", naoEncontrado.toLatin1(), recusadas,
         {QStringLiteral("Erro de Relacionamento entre CR e AP Linhas:") + numeros(1000, " ") +
              kMais.arg(milhar(recusadas - 1000)),
          QStringLiteral("Erro de Relacionamento entre CR e IR Linhas:") + numeros(1000, " ") +
              kMais.arg(milhar(recusadas - 1000))},
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        const QString caminho =
            QDir(pasta.path()).filePath(sim::nomeArquivoSIM(QString::fromLatin1(c.codigo), kComp.ano, kComp.mes));
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            QByteArray bloco;
            for (int i = 0; i < 4096; ++i)
                bloco += c.linha;
            for (qint64 escritas = 0; escritas < c.linhas; escritas += 4096)
                ASSERT_EQ(f.write(bloco.left(c.linha.size() * std::min<qint64>(4096, c.linhas - escritas))),
                          c.linha.size() * std::min<qint64>(4096, c.linhas - escritas));
        }
        ProgressoContado progresso;
        auto a = analisador();
        a->progresso = &progresso;
        mensagens.vistas.clear();
        bool passou = true;
        QElapsedTimer relogio;
        relogio.start();
        const qint64 pico = testsupport::crescimentoDoPico([&] { passou = a->Analisar(); });
        const double segundos = double(relogio.elapsed()) / 1000;

        EXPECT_LT(pico, 32LL << 20) << pico / 1024 << " KB";
        EXPECT_EQ(passou, c.erros.isEmpty());
        EXPECT_EQ(erros(c.codigo), c.erros);
        EXPECT_EQ(mensagens.vistas, c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem.join(u'\r')});
        const QString total = QString::number(c.linhas);
        EXPECT_EQ(progresso.ultimoStatus,
                  QStringLiteral("Status: Validando arquivo %1 Registro %2 de %2").arg(QLatin1String(c.codigo), total));
        EXPECT_EQ(progresso.ultimaPosicao, c.linhas);
        EXPECT_EQ(progresso.ultimoMaximo, c.linhas);
        EXPECT_LE(progresso.chamadas, 2 * 1002);
        std::printf("[ bound    ] SIM load %s: %lld lines, %lld KB, %.2f s, %lld progress calls\n", c.codigo,
                    static_cast<long long>(c.linhas), static_cast<long long>(pico / 1024), segundos,
                    static_cast<long long>(progresso.chamadas));
        QFile::remove(caminho);
    }
}
