// The SAGRES-PB export on a throwaway main database and a court database made from the six
// tables' script: the competence rule, the checks, the seven files against lines written by
// hand, a second run after the court imported the first, the movement date of the history,
// a change of post, and court files that are no database, lack a table or carry code.

#include "SagresPBDb.h"

#include "courts/GeracaoSagresPB.h"
#include "data/LeituraSagresPB.h"
#include "data/TdmSagres.h"

namespace sagres_pb_test {

using namespace sagrestest;
using namespace sagrespbtest;
using data::ResultadoExportacao;
namespace pb = courts::sagrespb;

// Builds an expected numeric field: the value is cut to its first n characters, then filled with
// zeros on the left. z("0000001", 15) gives 000000000000001; a value that is too long loses its
// tail, not its head.
QString z(const QString& v, int n) { return v.left(n).rightJustified(n, u'0'); }
// The counterpart of z for text: cut to n characters and filled with spaces on the right, so
// b("SSP", 15) is SSP and twelve spaces.
QString b(const QString& v, int n) { return v.left(n).leftJustified(n, u' '); }
// The six zeros that close the expected lines of all seven files.
const QString K = QStringLiteral("000000");
// The managing unit entidadePB stores in PARAMS_SYSTEM. It opens the expected lines and the file
// names, so the two must change together.
const QString U = QStringLiteral("100200");
const QString kAnaCpf = QStringLiteral("12345678909");
const QString kBrunoCpf = QStringLiteral("98765432100");

// Stands in for the progress window: it keeps each step's text as data::textoPasso renders it, so
// tests can compare the counts shown, and can ask for cancellation at a chosen step.
struct AndamentoPB : data::AndamentoExportacao
{
    QStringList passos;
    // Start of the step text at which the run is to be cancelled. It is compared with the raw
    // text, before the counts are added, so it must include "Status : ".
    QString cancelarEm;
    bool cancelou = false;
    void passo(const QString& texto, qint64 n, qint64 m) override
    {
        passos << data::textoPasso(texto, n, m);
        // The emptiness check is needed because every string starts with the empty one; without it
        // each run would be cancelled at its first step. Once set, the flag stays set.
        if (!cancelarEm.isEmpty() && texto.startsWith(cancelarEm))
            cancelou = true;
    }
    bool cancelado() const override { return cancelou; }
};

// Each test gets its own main database, court file and temporary folder. The usual order is
// entidadePB, further changes through tx, then rodar, which commits them, connects dm to the court
// file and runs the export; the results are read from the files, from mensagens and from
// mostrados.
class SagresPB : public ::testing::Test
{
protected:
    // Declaration order matters: members are destroyed in reverse, so tx goes before att and att
    // before the database they work on, and dm goes before the temporary folder that holds the
    // court file.
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir root;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;
    TdmSagres dm;
    // The lists of findings handed to the export's callback, one element per call. A test that
    // expects findings checks for exactly one.
    std::vector<data::ErrosExportacao> mostrados;
    QString base;

    // The main database is attached first because tx must be started on it. The court file is made
    // last, under the temporary root, with criarBaseSagres creating the SAGRES folder.
    void SetUp() override
    {
        att = db::Attachment::attach(parametros(tdb.mainPath()));
        tx.start(att);
        env.root = root.path();
        env.mensagens = &mensagens;
        // A fixed today, 15 June 2024, keeps the age check repeatable: a birth date of 2014-06-15
        // is exactly ten years old on any day the tests run.
        env.hoje = [] { return QDate(2024, 6, 15); };
        base = root.filePath(QStringLiteral("SAGRES/DADOS.FDB"));
        criarBaseSagres(base);
    }
    // Lets go of the court file before the temporary folder that contains it is removed.
    void TearDown() override { dm.disconnect(); }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }
    // Written out by hand rather than taken from pb::pastaImportar, so reading the files here also
    // checks that the export derives the folder Importar beside the court database from its
    // configured path.
    QString pasta() const { return root.filePath(QStringLiteral("SAGRES/Importar")); }
    // File names carry the month before the year: unit 100200 and month 05 give
    // 100200052024cargos.txt. COMP_SIM holds the same month the other way round, as 202405.
    QString arquivo(const QString& mes, const char* nome) const
    {
        return pasta() + QLatin1Char('/') + U + mes + QStringLiteral("2024") + QString::fromLatin1(nome);
    }

    // Reads the configuration anew at each call and through tx, so a test can change
    // PARAMS_SYSTEM, even without a commit, and connect again. The function parametros is passed
    // to turn the configured path into connection parameters.
    bool conectar() { return pb::ValidaDBParaiba(dm, pb::lerConfiguracao(ctx()), parametros, &mensagens); }

    // Runs the whole export for a month of 2024, as a user's request would: connect and check the
    // court file, fill the parameters from the configuration, open a transaction on the court file
    // and execute.
    data::SaidaExportacao rodar(const QString& mes, AndamentoPB& a)
    {
        // Commits what the test has prepared while keeping tx in use; a rollback during the export
        // can then undo no more than what the export itself did.
        tx.commitRetaining();
        // When the court file is refused, the result is a default one and the reason is in
        // mensagens, which is why the callers' assertions print those texts.
        if (!conectar())
            return {};
        const pb::Configuracao cfg = pb::lerConfiguracao(ctx());
        pb::Parametros p;
        p.unidade = cfg.unidade;
        p.ano = QStringLiteral("2024");
        p.mes = mes;
        p.pasta = pb::pastaImportar(cfg.caminho);
        p.agrupamento = cfg.agrupamento;
        p.hoje = env.dataDeHoje();
        // A read-only snapshot: every read of the run sees the court's tables in one state, and a
        // write to them is refused by the database itself.
        db::TransactionOptions o;
        o.isolation = db::Isolation::Snapshot;
        o.readOnly = true;
        // Needs the connection made by conectar() above. It is declared before the export that
        // uses it, so it is destroyed after it.
        db::Transaction corte(dm.IBDSagresPB, o);
        // The callback keeps the findings in mostrados, where the application would show them.
        data::ExportacaoTribunal e =
            pb::exportacao(ctx(), corte, p, [this](const data::ErrosExportacao& erros) { mostrados.push_back(erros); });
        return data::executarExportacao(tx, e, a, &mensagens);
    }
    // For tests that don't look at the steps: May 2024 unless told otherwise, with a progress
    // object that is thrown away.
    data::SaidaExportacao rodar(const QString& mes = QStringLiteral("05"))
    {
        AndamentoPB a;
        return rodar(mes, a);
    }
    // The competences recorded as generated, in yyyyMM form and in order. It reads through tx, and
    // trims the values so that padding in the column doesn't affect the comparison.
    QStringList competencias()
    {
        QStringList l;
        db::Query q(tx, QStringLiteral("select COMP from COMP_SIM order by COMP"));
        q.execute();
        while (q.next())
            l << q.value(0).toString().trimmed();
        return l;
    }
    // The court's program imports the files of a run: each line becomes the row of its table.
    void importar(const QString& mes)
    {
        // Must follow a run of the same month, since it reads that run's files. The columns are
        // cut by position, so a change to a record's layout must be made here too. There is no
        // import of folhapagamento.txt: the court database has no table for it.
        naBaseSagres(base, [&](db::Transaction& t) {
            const QString pre = U + mes + QStringLiteral("2024");
            // Positions of a post's line: unit 0 to 5, code 6 to 13, name 14 to 63, type at 64.
            // What follows the type is not imported.
            for (const QString& l : linhas(pasta() + u'/' + pre + QStringLiteral("cargos.txt")))
                t.execute(QStringLiteral("insert into CARGOS (CD_UGESTORA, CD_CARGO, DE_CARGO, TP_CARGO) values (:U, :C, :D, :T)"),
                          {{"U", l.mid(0, 6).toInt()}, {"C", l.mid(6, 8)}, {"D", l.mid(14, 50).trimmed()}, {"T", l.mid(64, 1).toInt()}});
            // The event code becomes an integer and loses its zeros: in a line starting
            // 1002001001001, the unit is 100200, the type 1 at position 6 would be a 0 for event
            // 1, and the code 001001 is stored as 1001.
            for (const QString& l : linhas(pasta() + u'/' + pre + QStringLiteral("Codigo_VantagensDescontos.txt")))
                t.execute(QStringLiteral("insert into CODIGO_VANTAGENSDESCONTOS (CD_UGESTORA, TP_LANCAMENTO, CD_VANTAGEMDESCONTO, "
                                         "DE_NOMENCLATURA) values (:U, :T, :C, :D)"),
                          {{"U", l.mid(0, 6).toInt()}, {"T", l.mid(6, 1).toInt()}, {"C", l.mid(7, 6).toInt()},
                           {"D", l.mid(13, 40).trimmed()}});
            for (const QString& l : linhas(pasta() + u'/' + pre + QStringLiteral("Servidores.txt")))
                t.execute(QStringLiteral("insert into SERVIDORES (CD_UGESTORA, CD_CPF) values (:U, :C)"),
                          {{"U", l.mid(0, 6).toInt()}, {"C", l.mid(6, 11)}});
            // Post code and registration stay text with their zeros, 00000321 and 000000000000001,
            // the form in which the export's lines carry them.
            for (const QString& l : linhas(pasta() + u'/' + pre + QStringLiteral("matricula.txt")))
                t.execute(QStringLiteral("insert into MATRICULA (CD_UGESTORA, CD_CPF, CD_CARGO, NU_MATRICULA) values (:U, :C, :G, :M)"),
                          {{"U", l.mid(0, 6).toInt()}, {"C", l.mid(6, 11)}, {"G", l.mid(17, 8)}, {"M", l.mid(25, 15)}});
            // The widths add up to the positions used: 6 + 11 + 8 = 25 for the date, 33 for the
            // registration, 48 for the reference. The date 01052024 is read as 1 May 2024, while
            // the reference 052024 stays text.
            for (const QString& l : linhas(pasta() + u'/' + pre + QStringLiteral("historicofuncional.txt")))
                t.execute(QStringLiteral("insert into HISTORICOFUNCIONAL (CD_UGESTORA, CD_CPF, CD_CARGO, DT_MOVIMENTO, NU_MATRICULA, "
                                         "DT_MESANOREFERENCIA) values (:U, :C, :G, :D, :M, :R)"),
                          {{"U", l.mid(0, 6).toInt()}, {"C", l.mid(6, 11)}, {"G", l.mid(17, 8)},
                           {"D", QDate::fromString(l.mid(25, 8), QStringLiteral("ddMMyyyy"))}, {"M", l.mid(33, 15)},
                           {"R", l.mid(48, 6)}});
            // The group code is kept as text, because as a number 0100100000 would lose its
            // leading zero.
            for (const QString& l : linhas(pasta() + u'/' + pre + QStringLiteral("CodigoAgrupamentoFolhaPagamento.txt")))
                t.execute(QStringLiteral("insert into CODIGOAGRUPAMENTOFOLHAPAGAMENTO (CD_UGESTORA, CD_AGRUPAMENTOFOLHA) values (:U, :C)"),
                          {{"U", l.mid(0, 6).toInt()}, {"C", l.mid(6, 10)}});
        });
    }
};

// Expected history line for a bond on post 00000321 in the budget unit 00123, the codes entidadePB
// and the entity give everyone. The callers vary the person, the registration, the movement date
// as ddMMyyyy and the reference as MMyyyy; the rest is constant.
QString historico(const QString& cpf, const QString& matricula, const QString& movimento, const QString& referencia)
{
    return U + cpf + QStringLiteral("00000321") + movimento + z(matricula, 15) + referencia + QStringLiteral("00000000000")
         + QStringLiteral("01") + QStringLiteral("1") + QStringLiteral("2") + QStringLiteral("0") + QStringLiteral("00123") + K;
}

// Calls the record builders directly, without a database, with values that are too long, too short
// or empty, to fix how each field is cut, filled or translated.
TEST(SagresPBLinhas, CamposDosRegistros)
{
    // Amounts: "##########.00" with "," and zeros on the left.
    for (const auto& [valor, texto] : std::vector<std::pair<const char*, const char*>>{
             {"0.5", "0000000000000,50"}, {"1234.5", "0000000001234,50"}, {"0", "0000000000000,00"}})
        EXPECT_EQ(pb::valorPB(*sys::Currency::parse(QString::fromLatin1(valor))), QString::fromLatin1(texto)) << valor;
    // Unlike the other codes, a group code is filled with zeros on the right: 01002 becomes
    // 0100200000. One of twelve digits keeps its first ten.
    EXPECT_EQ(pb::codigoAgrupamento(QStringLiteral("01002")), QStringLiteral("0100200000"));
    EXPECT_EQ(pb::codigoAgrupamento(QStringLiteral("123456789012")), QStringLiteral("1234567890"));
    // A post code that is too long keeps its first eight digits; a short one is filled on the
    // left, as 321 becomes 00000321 in the post's record below.
    EXPECT_EQ(pb::codigoCargo(QStringLiteral("123456789")), QStringLiteral("12345678"));

    // An RG of 13 characters keeps its first 11; names are cut; short one-character codes keep the width.
    pb::Servidor s{U, kAnaCpf, QStringLiteral("1234567890123"), QStringLiteral("SSP"), QString(70, u'N'),
                   QDate(1980, 1, 31), QString(), QStringLiteral("2 INCAPAZ")};
    // The cut RG, 12345678901, is then filled with four zeros to reach 15. The value left empty
    // still takes its one place as a space, and "2 INCAPAZ" becomes S, so the fields after them
    // don't shift.
    const QString l = pb::RegistroServidores(s);
    EXPECT_EQ(l, U + kAnaCpf + QStringLiteral("000012345678901") + b("SSP", 15) + QString(60, u'N') + QStringLiteral("31011980")
                     + QStringLiteral(" S") + K);
    // The empty value before the last again leaves a space, and the short code 41 is filled to six
    // places with spaces on the right, not with zeros.
    const QString c = pb::Registrocargo({U, QStringLiteral("321"), QString(70, u'C'), QStringLiteral("1"), QString(), QStringLiteral("41")});
    EXPECT_EQ(c, U + QStringLiteral("00000321") + QString(50, u'C') + QStringLiteral("1 41    ") + K);
    // The widths are 6 + 8 + 50 + 1 + 1 + 6 + 6 = 78, and kCargos must agree with that sum.
    EXPECT_EQ(c.size(), pb::kCargos);
    // The sign "-" becomes type 1 and the code 2001 is filled to 002001, which together read
    // 1002001. The final E turns into 1.
    const QString v = pb::RegistroVantagensDescontos({U, QStringLiteral("-"), QStringLiteral("2001"), QString(45, u'E'), QStringLiteral("E")});
    EXPECT_EQ(v, U + QStringLiteral("1002001") + QString(40, u'E') + QStringLiteral("1") + K);
    // Letters are translated to digits here: P becomes 0 before the event code and C becomes 2
    // after it. The registration is given with seven digits and the builder fills it to fifteen.
    const QString f = pb::RegistroFolhaPagamento({U, kAnaCpf, QStringLiteral("00000321"), QStringLiteral("0000001"),
                                                  QStringLiteral("052024"), QStringLiteral("P"), QStringLiteral("1001"),
                                                  QStringLiteral("C"), *sys::Currency::parse(QStringLiteral("1234.5")),
                                                  QStringLiteral("01002")});
    EXPECT_EQ(f, U + kAnaCpf + QStringLiteral("00000321") + z("0000001", 15) + QStringLiteral("052024") + QStringLiteral("0")
                     + QStringLiteral("001001") + QStringLiteral("2") + QStringLiteral("0000000001234,50")
                     + QStringLiteral("0100200000") + K);
}

// After a first run, the next may be for the same month or for the one right after it. An earlier
// month and a skipped month are refused, each with its own message.
TEST_F(SagresPB, RegraDaCompetencia)
{
    // Nothing generated yet: any competence.
    EXPECT_TRUE(pb::ValidaCompetencia(ctx(), QStringLiteral("200801")));
    // Saved twice on purpose: generating the same competence again must leave a single row.
    pb::SalvaCompetencia(tx, QStringLiteral("201412"));
    pb::SalvaCompetencia(tx, QStringLiteral("201412"));
    EXPECT_EQ(competencias(), QStringList{QStringLiteral("201412")});
    const QString antes = QStringLiteral("O último SAGRES gerado foi da competência de Dezembro de 2014");
    // With December 2014 as the last, 201501 tests the step into a new year, where adding one to
    // the number would give 201413. The case 201312 has the same month but an earlier year, so
    // comparing months alone would wrongly let it pass.
    const struct
    {
        const char* comp;
        bool permitida;
        QString mensagem;
    } casos[] = {
        {"201412", true, {}},
        {"201501", true, {}},
        {"201411", false, antes + QStringLiteral(",não é permitido gerar de uma competência anterior.")},
        {"201502", false, antes + QStringLiteral(",só é permitido gerar de uma competência igual ou exatamente posterior.")},
        {"201312", false, antes + QStringLiteral(",não é permitido gerar de uma competência anterior.")},
    };
    for (const auto& c : casos) {
        // Cleared for each case so that the comparison below sees the messages of that call alone;
        // a permitted competence must leave none.
        mensagens.textos.clear();
        EXPECT_EQ(pb::ValidaCompetencia(ctx(), QString::fromLatin1(c.comp)), c.permitida) << c.comp;
        EXPECT_EQ(mensagens.textos, c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem}) << c.comp;
    }
}

// Runs May once against an empty court database, compares every file line by line, then imports
// the files into the court's tables and runs May again to see what is still sent.
TEST_F(SagresPB, OsSeteArquivosLinhaALinha)
{
    entidadePB(tx, base);
    AndamentoPB a;
    const data::SaidaExportacao s = rodar(QStringLiteral("05"), a);
    ASSERT_EQ(s.resultado, ResultadoExportacao::Gerada) << s.falha.toStdString() << mensagens.textos.join("|").toStdString();
    // The success text must come last, after whatever other messages the run gave.
    EXPECT_EQ(mensagens.textos.last(), pb::kSucesso);
    EXPECT_EQ(competencias(), QStringList{QStringLiteral("202405")});
    // The counts come from the entity: three pay rows for ANA and two for BRUNO make five, on two
    // bonds.
    EXPECT_TRUE(a.passos.contains(QStringLiteral("Status : Gerando Folhas de Pagamento - Registro 5 de 5")));
    EXPECT_TRUE(a.passos.contains(QStringLiteral("Status : Analisando dados dos Funcionários: 2 de 2")));

    // After the name come the type 1 set by entidadePB, the schooling 3 and the occupation code
    // 411010, which run together as 13411010.
    EXPECT_EQ(linhas(arquivo("05", "cargos.txt")),
              QStringList{U + QStringLiteral("00000321") + b("AUXILIAR ADMINISTRATIVO", 50) + QStringLiteral("13411010") + K});
    // The lines follow the entity's own order of events, not the court's codes: 001001, then
    // 002001, then 001002. The digit before the code is 1 for the deduction and 0 for the
    // earnings.
    EXPECT_EQ(linhas(arquivo("05", "Codigo_VantagensDescontos.txt")),
              (QStringList{U + QStringLiteral("0001001") + b("EVENTO 1", 40) + QStringLiteral("0") + K,
                           U + QStringLiteral("1002001") + b("EVENTO 2", 40) + QStringLiteral("0") + K,
                           U + QStringLiteral("0001002") + b("EVENTO 3", 40) + QStringLiteral("0") + K}));
    // Both people have the same RG, issuer, birth date and closing letters, so the CPF and the
    // name are what tells their lines apart.
    auto servidor = [](const QString& cpf, const char* nome) {
        return U + cpf + QStringLiteral("000000000012345") + b("SSP", 15) + b(QString::fromLatin1(nome), 60)
             + QStringLiteral("31011980") + QStringLiteral("FN") + K;
    };
    EXPECT_EQ(linhas(arquivo("05", "Servidores.txt")), (QStringList{servidor(kAnaCpf, "ANA MARIA"), servidor(kBrunoCpf, "BRUNO LIMA")}));
    EXPECT_EQ(linhas(arquivo("05", "matricula.txt")),
              (QStringList{U + kAnaCpf + QStringLiteral("00000321") + z("0000001", 15) + QStringLiteral("01012020") + K,
                           U + kBrunoCpf + QStringLiteral("00000321") + z("0000002", 15) + QStringLiteral("01012020") + K}));
    // Both were admitted in January 2020, long before the month generated, so the movement date is
    // the first day of May and not the admission date.
    EXPECT_EQ(linhas(arquivo("05", "historicofuncional.txt")),
              (QStringList{historico(kAnaCpf, "0000001", "01052024", "052024"),
                           historico(kBrunoCpf, "0000002", "01052024", "052024")}));
    // Expected pay line on post 00000321 for May 2024. The single 0 after the event code is the
    // same for these rows; the type before it distinguishes deductions from earnings.
    auto folha = [](const QString& cpf, const char* mat, const char* tipo, const char* evento, const char* valor, const char* agr) {
        return U + cpf + QStringLiteral("00000321") + z(QString::fromLatin1(mat), 15) + QStringLiteral("052024")
             + QString::fromLatin1(tipo) + QString::fromLatin1(evento) + QStringLiteral("0") + QString::fromLatin1(valor)
             + QString::fromLatin1(agr) + K;
    };
    // Ordered by registration, and within one by type, the deduction (1) before the earnings (0),
    // then by event code. The group code comes from the sector: organ 01 with sector 001 for ANA
    // and 002 for BRUNO.
    const QStringList folhaEsperada{
        folha(kAnaCpf, "0000001", "1", "002001", "0000000000135,80", "0100100000"),
        folha(kAnaCpf, "0000001", "0", "001001", "0000000001234,50", "0100100000"),
        folha(kAnaCpf, "0000001", "0", "001002", "0000000000100,00", "0100100000"),
        folha(kBrunoCpf, "0000002", "1", "002001", "0000000000220,00", "0100200000"),
        folha(kBrunoCpf, "0000002", "0", "001001", "0000000002000,00", "0100200000"),
    };
    EXPECT_EQ(linhas(arquivo("05", "folhapagamento.txt")), folhaEsperada);
    // With grouping type 1, the code joins organ and sector, 01 and 002 giving 0100200000, and the
    // description joins their names with a hyphen.
    EXPECT_EQ(linhas(arquivo("05", "CodigoAgrupamentoFolhaPagamento.txt")),
              (QStringList{U + QStringLiteral("0100100000") + b("SECRETARIA DE ADMINISTRACAO-PESSOAL", 80) + K,
                           U + QStringLiteral("0100200000") + b("SECRETARIA DE ADMINISTRACAO-PROTOCOLO", 80) + K}));
    // Lines end with CR LF.
    EXPECT_TRUE(ler(arquivo("05", "cargos.txt")).endsWith("000000\r\n"));

    // The court imports the run; the same competence again: only the pay amounts are new.
    importar(QStringLiteral("05"));
    // Taken before the second run, which uses the same month and so writes to the same file names.
    const QByteArray folhaAntes = ler(arquivo("05", "folhapagamento.txt"));
    ASSERT_EQ(rodar().resultado, ResultadoExportacao::Gerada) << mensagens.textos.join("|").toStdString();
    // Each line of these six files now matches a row the court holds, so none is sent again and
    // the files read back empty.
    for (const char* nome : {"cargos.txt", "Codigo_VantagensDescontos.txt", "Servidores.txt", "matricula.txt",
                             "historicofuncional.txt", "CodigoAgrupamentoFolhaPagamento.txt"})
        EXPECT_EQ(ler(arquivo("05", nome)), QByteArray()) << nome;
    EXPECT_EQ(ler(arquivo("05", "folhapagamento.txt")), folhaAntes);
    // Generating a competence again is allowed and adds no second row.
    EXPECT_EQ(competencias(), QStringList{QStringLiteral("202405")});
}

// Covers two rules of the history file: which date a movement gets, and that a bond the court
// already knows on the same post gets no new line.
TEST_F(SagresPB, DataDoMovimentoEMudancaDeCargo)
{
    entidadePB(tx, base);
    // CARLA, admitted on the 10th of May and paid in May and June.
    pessoa(tx, {3, "CARLA SOUZA", "11144477735", 1, "001"});
    // Admission inside the month generated, where the movement date must be this day and not the
    // first of the month.
    exec(tx, "update VINCULOS_FUNCIONARIO set DAT_ADMISS = '2024-05-10' where MATRICULA = '0000003'");
    linha(tx, 3, 1, 1, "900.00");
    // Pay rows for June for all three, so that the second run below has bonds to work on.
    for (int p : {1, 2, 3})
        linha(tx, p, p == 2 ? 2 : 1, 1, "1000.00", "N", "N", "06");
    // The court knows ANA's registration on another post (at another unit), BRUNO's on the same.
    naBaseSagres(base, [](db::Transaction& t) {
        // The registration is stored filled to fifteen digits, the form in which the export writes
        // it; the seven-digit form would not match.
        t.execute(QStringLiteral("insert into HISTORICOFUNCIONAL (CD_UGESTORA, CD_CPF, NU_MATRICULA, CD_CARGO, DT_MOVIMENTO, "
                                 "DT_MESANOREFERENCIA) values (999, :C, :M, '00000999', '2023-01-01', '012023')"),
                  {{"C", kAnaCpf}, {"M", z("0000001", 15)}});
        t.execute(QStringLiteral("insert into HISTORICOFUNCIONAL (CD_UGESTORA, CD_CPF, NU_MATRICULA, CD_CARGO, DT_MOVIMENTO, "
                                 "DT_MESANOREFERENCIA) values (100200, :C, :M, '00000321', '2023-01-01', '012023')"),
                  {{"C", kBrunoCpf}, {"M", z("0000002", 15)}});
    });
    ASSERT_EQ(rodar().resultado, ResultadoExportacao::Gerada) << mensagens.textos.join("|").toStdString();
    // ANA gets a line because her post changed from 00000999 to 00000321. BRUNO gets none,
    // although his row dates from January 2023: a movement is sent when the post changes, not
    // every month.
    EXPECT_EQ(linhas(arquivo("05", "historicofuncional.txt")),
              (QStringList{historico(kAnaCpf, "0000001", "01052024", "052024"),
                           historico(QStringLiteral("11144477735"), "0000003", "10052024", "052024")}));
    // June, with no history sent for CARLA: the month's first day.
    ASSERT_EQ(rodar(QStringLiteral("06")).resultado, ResultadoExportacao::Gerada) << mensagens.textos.join("|").toStdString();
    // May's files were not imported, so ANA and CARLA are sent again. CARLA's admission on 10 May
    // now lies before the month generated, so her date becomes 1 June.
    EXPECT_EQ(linhas(arquivo("06", "historicofuncional.txt")),
              (QStringList{historico(kAnaCpf, "0000001", "01062024", "062024"),
                           historico(QStringLiteral("11144477735"), "0000003", "01062024", "062024")}));
    // June is accepted because it is exactly the month after May; both competences stay recorded.
    EXPECT_EQ(competencias(), (QStringList{QStringLiteral("202405"), QStringLiteral("202406")}));
}

// A bond paid on several posts and units in the month: one registration line per court code of
// its posts (two posts sharing a code give one), one history line per pair of post and unit
// codes, each in code order.
TEST_F(SagresPB, PostosEUnidadesDoMes)
{
    entidadePB(tx, base);
    // A second post with the court code of the entity's own post, 00000321. The two must merge
    // into one registration line.
    exec(tx, "insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, ESCOLARIDADE, CARGA_HORARIA, "
             "CD_TCE, TIPO_CARGO_SAGRES) values (13, 'AUXILIAR DE SERVICOS', '5- EXECUCAO', 1500, '411010', 'N', '3', '40', "
             "'00000321', 1)");
    exec(tx, "insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, ESCOLARIDADE, CARGA_HORARIA, "
             "CD_TCE, TIPO_CARGO_SAGRES) values (14, 'PROFESSOR', '5- EXECUCAO', 2500, '231210', 'N', '3', '40', '00000047', 1)");
    exec(tx, "insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO, COD_TCE) values (2, 'ESCOLA', 1, '02', "
             "'02', '00456')");
    // ANA's three rows now lie on three posts: event 1 on the original one, event 2 on post 13
    // with the same code, and event 3 on post 14 in budget unit 2. That makes two distinct codes,
    // 00000321 and 00000047.
    exec(tx, "update FOLHA set CD_CARGO = 13 where MATRICULA = '0000001' and CD_PROVENTO = 2");
    exec(tx, "update FOLHA set CD_CARGO = 14, CD_UNID_ORC = 2 where MATRICULA = '0000001' and CD_PROVENTO = 3");
    AndamentoPB a;
    ASSERT_EQ(rodar(QStringLiteral("05"), a).resultado, ResultadoExportacao::Gerada) << mensagens.textos.join("|").toStdString();
    auto matricula = [](const QString& cpf, const char* cargo, const char* mat) {
        return U + cpf + QString::fromLatin1(cargo) + z(QString::fromLatin1(mat), 15) + QStringLiteral("01012020") + K;
    };
    // ANA's line for 00000047 comes first though her row on that post is for the last event: the
    // order is that of the codes, not of the rows.
    EXPECT_EQ(linhas(arquivo("05", "matricula.txt")),
              (QStringList{matricula(kAnaCpf, "00000047", "0000001"), matricula(kAnaCpf, "00000321", "0000001"),
                           matricula(kBrunoCpf, "00000321", "0000002")}));
    // The total counts lines after merging, two for ANA and one for BRUNO, and not the five pay
    // rows.
    EXPECT_TRUE(a.passos.contains(QStringLiteral("Status : Gerando Matrículas - Registro 3 de 3")));
    // Like historico, but with the post and the budget unit as parameters, since here they differ
    // from line to line.
    auto historicoEm = [](const QString& cpf, const char* cargo, const char* mat, const char* unidade) {
        return U + cpf + QString::fromLatin1(cargo) + QStringLiteral("01052024") + z(QString::fromLatin1(mat), 15)
             + QStringLiteral("052024") + QStringLiteral("00000000000") + QStringLiteral("01") + QStringLiteral("1")
             + QStringLiteral("2") + QStringLiteral("0") + QString::fromLatin1(unidade) + K;
    };
    // ANA's pairs are 00000321 with 00123, twice, and 00000047 with 00456, so the repeated pair
    // gives one line and she has two in all.
    EXPECT_EQ(linhas(arquivo("05", "historicofuncional.txt")),
              (QStringList{historicoEm(kAnaCpf, "00000047", "0000001", "00456"),
                           historicoEm(kAnaCpf, "00000321", "0000001", "00123"),
                           historicoEm(kBrunoCpf, "00000321", "0000002", "00123")}));
    EXPECT_TRUE(a.passos.contains(QStringLiteral("Status : Gerando Histórico Funcional - Registro 3 de 3")));
}

// The steps count what they show: a person with two active bonds paid is one servant, an
// inactive bond paid is checked and registered but its person is no servant, a bond not paid
// is nowhere.
TEST_F(SagresPB, ContagensDosPassos)
{
    entidadePB(tx, base);
    // The closing "N" is what makes this bond inactive. CARLA is paid all the same, so she is
    // counted among bonds but not among servants.
    pessoa(tx, sagrestest::Pessoa{3, "CARLA DIAS", "11144477735", 1, "001", 1, "N"});
    linha(tx, 3, 1, 1, "900.00");
    // No pay row follows for DIEGO, so his registration 0000004 must be absent from the list
    // checked at the end.
    pessoa(tx, sagrestest::Pessoa{4, "DIEGO REIS", "52998224725", 1, "001"});
    // Ana's second bond, 0000005, active and paid.
    pessoa(tx, sagrestest::Pessoa{5, "ANA MARIA", "12345678909", 1, "001"});
    linha(tx, 5, 1, 1, "300.00");
    // The helper made bond 5 with a person of its own. The bond and its pay rows are first moved
    // to person 1, and then the spare person is deleted, when neither refers to it any longer.
    exec(tx, "update VINCULOS_FUNCIONARIO set CD_FUNCIONA = 1 where CODIGO = 5");
    exec(tx, "update FOLHA set CD_FUNCIONA = 1 where MATRICULA = '0000005'");
    exec(tx, "delete from FUNCIONARIO where MATRICULA = 5");
    AndamentoPB a;
    ASSERT_EQ(rodar(QStringLiteral("05"), a).resultado, ResultadoExportacao::Gerada) << mensagens.textos.join("|").toStdString();
    // Paid bonds are 1, 2, 3 and 5, which gives four checked, registered and in the history.
    // Servants are two, as ANA counts once and CARLA is inactive. Pay rows are the entity's five
    // plus one each for bonds 3 and 5, seven.
    for (const char* passo : {"Status : Analisando dados dos Funcionários: 4 de 4", "Status : Gerando Servidores - Registro 2 de 2",
                              "Status : Gerando Matrículas - Registro 4 de 4",
                              "Status : Gerando Histórico Funcional - Registro 4 de 4",
                              "Status : Gerando Folhas de Pagamento - Registro 7 de 7"})
        EXPECT_TRUE(a.passos.contains(QString::fromUtf8(passo))) << passo;
    const QStringList servidores = linhas(arquivo("05", "Servidores.txt"));
    ASSERT_EQ(servidores.size(), 2);
    EXPECT_EQ(servidores[0].mid(6, 11), kAnaCpf);
    EXPECT_EQ(servidores[1].mid(6, 11), kBrunoCpf);
    QStringList matriculas;
    // Position 25 is where the registration starts, after the unit (6), the CPF (11) and the post
    // (8).
    for (const QString& l : linhas(arquivo("05", "matricula.txt")))
        matriculas << l.mid(25, 15);
    EXPECT_EQ(matriculas, (QStringList{z("0000001", 15), z("0000002", 15), z("0000003", 15), z("0000005", 15)}));
}

// The pay file follows the registrations of the month's rows, also one whose bond was deleted
// after the payroll was calculated: its rows are written, in registration order.
TEST_F(SagresPB, FolhaDeMatriculaSemVinculo)
{
    entidadePB(tx, base);
    // BRUNO's rows now carry a registration that belongs to no bond. Zeros were chosen so that it
    // sorts before ANA's and the order of the file can be seen to change.
    exec(tx, "update FOLHA set MATRICULA = '0000000' where MATRICULA = '0000002'");
    AndamentoPB a;
    ASSERT_EQ(rodar(QStringLiteral("05"), a).resultado, ResultadoExportacao::Gerada) << mensagens.textos.join("|").toStdString();
    auto folha = [](const QString& cpf, const char* mat, const char* tipo, const char* evento, const char* valor, const char* agr) {
        return U + cpf + QStringLiteral("00000321") + z(QString::fromLatin1(mat), 15) + QStringLiteral("052024")
             + QString::fromLatin1(tipo) + QString::fromLatin1(evento) + QStringLiteral("0") + QString::fromLatin1(valor)
             + QString::fromLatin1(agr) + K;
    };
    // CPF, post and group are still filled in for the rows without a bond, so these values must
    // not depend on finding one.
    EXPECT_EQ(linhas(arquivo("05", "folhapagamento.txt")),
              (QStringList{folha(kBrunoCpf, "0000000", "1", "002001", "0000000000220,00", "0100200000"),
                           folha(kBrunoCpf, "0000000", "0", "001001", "0000000002000,00", "0100200000"),
                           folha(kAnaCpf, "0000001", "1", "002001", "0000000000135,80", "0100100000"),
                           folha(kAnaCpf, "0000001", "0", "001001", "0000000001234,50", "0100100000"),
                           folha(kAnaCpf, "0000001", "0", "001002", "0000000000100,00", "0100100000")}));
    // The total still counts BRUNO's two rows; leaving them out would show 3 de 3.
    EXPECT_TRUE(a.passos.contains(QStringLiteral("Status : Gerando Folhas de Pagamento - Registro 5 de 5")));
}

// Goes through three runs on the same data: one stopped by findings, one cancelled after the data
// is corrected, and one that succeeds. The first two must leave neither files nor a recorded
// competence.
TEST_F(SagresPB, VerificacoesDosCadastros)
{
    entidadePB(tx, base);
    // CARLA turns ten today and passes; BRUNO turns ten tomorrow and has an RG of zeros.
    pessoa(tx, {3, "CARLA SOUZA", "11144477735", 1, "001"});
    linha(tx, 3, 1, 1, "900.00");
    // With today fixed at 15 June 2024, this is the last birth date accepted; the one given to
    // BRUNO below is a day too late.
    exec(tx, "update FUNCIONARIO set DATANASC = '2014-06-15' where MATRICULA = 3");
    exec(tx, "update FUNCIONARIO set DATANASC = '2014-06-16', RG = '0000' where MATRICULA = 2");
    exec(tx, "update FUNCIONARIO set RG_UFORGEMIS = 'XX' where MATRICULA = 1");
    // The court: the post typed 2 and event 1001 a debit, at another unit.
    naBaseSagres(base, [](db::Transaction& t) {
        // The rows belong to unit 555 and not to 100200, which shows that the comparison of types
        // looks across the court's units.
        t.execute(QStringLiteral("insert into CARGOS (CD_UGESTORA, CD_CARGO, TP_CARGO) values (555, '00000321', 2)"));
        t.execute(QStringLiteral("insert into CODIGO_VANTAGENSDESCONTOS (CD_UGESTORA, TP_LANCAMENTO, CD_VANTAGEMDESCONTO, "
                                 "DE_NOMENCLATURA) values (555, 1, 1001, 'DESCONTO DIVERSO')"));
        // A deduction on both sides, so it must cause no finding and its name must not be shown.
        t.execute(QStringLiteral("insert into CODIGO_VANTAGENSDESCONTOS (CD_UGESTORA, TP_LANCAMENTO, CD_VANTAGEMDESCONTO, "
                                 "DE_NOMENCLATURA) values (555, 1, 2001, 'PREVIDENCIA')"));
    });
    const data::SaidaExportacao s = rodar();
    ASSERT_EQ(s.resultado, ResultadoExportacao::ComErros) << mensagens.textos.join("|").toStdString();
    ASSERT_EQ(mostrados.size(), 1u);
    QStringList achados;
    // Joins type, key and message so that one comparison covers the content and the order of the
    // findings.
    for (const data::ErroExportacao& e : mostrados[0].linhas())
        achados << e.tipo + u'|' + e.chave + u'|' + e.mensagem;
    // Posts come first, then events, then bonds. BRUNO has two findings, birth date before RG, as
    // an RG made of zeros counts as not filled in. CARLA is absent because ten years to the day is
    // enough.
    EXPECT_EQ(achados, (QStringList{
                           "ERRO_CARGOS|12|Cargo com campo tipo de cargo diferente do cadastrado no Sagres.",
                           "ERRO_PROVENTO|1|Evento cadastrado como provento na folha e como desconto no Sagres.",
                           "ERRO_FUNCIONARIO|0000001|Campo UF do Órgão Emissor do RG com valor inválido.",
                           "ERRO_FUNCIONARIO|0000002|Valor do campo Data de Nascimento inválido: 16/06/2014",
                           "ERRO_FUNCIONARIO|0000002|Preencha o campo RG.",
                       }));
    // The court's name of the event is shown before its row.
    EXPECT_TRUE(mensagens.textos.contains(QStringLiteral("DESCONTO DIVERSO")));
    EXPECT_FALSE(mensagens.textos.contains(QStringLiteral("PREVIDENCIA")));
    // Findings stop the run before it leaves any file, and the competence stays free to be
    // generated.
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(competencias().isEmpty());

    // Corrected, a cancelled run records and writes nothing either.
    exec(tx, "update FUNCIONARIO set RG_UFORGEMIS = 'PI', DATANASC = '1990-01-01', RG = '777' where MATRICULA in (1, 2)");
    // The main database is brought into line with the court's: the post gets type 2, and event 1
    // becomes a deduction.
    exec(tx, "update CARGOS set TIPO_CARGO_SAGRES = 2");
    exec(tx, "update PROVENTOS set TIPO = '-' where CODIGO = 1");
    AndamentoPB a;
    // Cancels at the step of the groupings, so that lines already prepared by then must not end up
    // as files.
    a.cancelarEm = QStringLiteral("Status : Gerando Agrupamentos");
    EXPECT_EQ(rodar(QStringLiteral("05"), a).resultado, ResultadoExportacao::Cancelada);
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(competencias().isEmpty());
    // The cancelled run must not get in the way of the next one, which succeeds without further
    // changes.
    EXPECT_EQ(rodar().resultado, ResultadoExportacao::Gerada) << mensagens.textos.join("|").toStdString();
}

// The bonds' findings come by name, then registration, whatever order the bonds are stored in.
TEST_F(SagresPB, AchadosDosFuncionariosPorNomeEMatricula)
{
    entidadePB(tx, base);
    // The bonds are added with their codes descending and their names out of alphabetical order,
    // so neither the order of insertion nor that of the codes gives the expected result by chance.
    for (const sagrestest::Pessoa& p : {sagrestest::Pessoa{6, "ZULEIDE REIS", "52998224725", 1, "001"},
                                        sagrestest::Pessoa{5, "ANA MARIA", "11144477735", 1, "001"},
                                        sagrestest::Pessoa{4, "BEATRIZ LIMA", "39053344705", 1, "001"}}) {
        pessoa(tx, p);
        linha(tx, p.codigo, 1, 1, "100.00");
    }
    exec(tx, "update FUNCIONARIO set RG_UFORGEMIS = 'XX'");
    // A second finding for one bond, to show that the findings of a bond stay together, the
    // issuer's state before the RG.
    exec(tx, "update FUNCIONARIO set RG = '000' where MATRICULA = 5");
    ASSERT_EQ(rodar().resultado, ResultadoExportacao::ComErros) << mensagens.textos.join("|").toStdString();
    ASSERT_EQ(mostrados.size(), 1u);
    QStringList achados;
    for (const data::ErroExportacao& e : mostrados[0].linhas())
        achados << e.chave + u'|' + e.descChave + u'|' + e.mensagem;
    const QString uf = QStringLiteral("|Campo UF do Órgão Emissor do RG com valor inválido.");
    // The two named ANA MARIA are separated by registration, 0000001 before 0000005. BEATRIZ with
    // 0000004 precedes BRUNO with 0000002, so the name decides first.
    EXPECT_EQ(achados, (QStringList{"0000001|ANA MARIA" + uf, "0000005|ANA MARIA" + uf,
                                    QStringLiteral("0000005|ANA MARIA|Preencha o campo RG."), "0000004|BEATRIZ LIMA" + uf,
                                    "0000002|BRUNO LIMA" + uf, "0000006|ZULEIDE REIS" + uf}));
}

// Tries one configured path after another on the same dm. Each refusal must give exactly one
// message and leave the court database disconnected.
TEST_F(SagresPB, BaseDoSagres)
{
    entidadePB(tx, base);
    tx.commitRetaining();
    // The new path is not committed: conectar reads the configuration through the same tx and sees
    // it. Clearing the messages leaves those of this attempt alone for the comparison.
    auto comCaminho = [&](const QString& c) {
        exec(tx, "update PARAMS_SYSTEM set CAMINHO_SIM = :C", {{"C", c}});
        mensagens.textos.clear();
        return conectar();
    };
    EXPECT_FALSE(comCaminho(QString()));
    EXPECT_EQ(mensagens.textos, QStringList{pb::kBaseNaoInformada});
    EXPECT_FALSE(comCaminho(root.filePath(QStringLiteral("nada.fdb"))));
    EXPECT_EQ(mensagens.textos, QStringList{pb::kBaseNaoExiste});
    // A file that is no database.
    {
        // The inner block closes the file, so its text is on disk before the connection is tried.
        QFile f(root.filePath(QStringLiteral("texto.fdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto nao e um banco");
    }
    EXPECT_FALSE(comCaminho(root.filePath(QStringLiteral("texto.fdb"))));
    EXPECT_EQ(mensagens.textos, QStringList{pb::kErroConexao});
    // A database without one of the six tables, and one whose table is a view.
    naBaseSagres(base, [](db::Transaction& t) { t.executeImmediate(QStringLiteral("drop table MATRICULA")); });
    EXPECT_FALSE(comCaminho(base));
    EXPECT_EQ(mensagens.textos, QStringList{pb::kErroConexao});
    EXPECT_FALSE(dm.isSagresPBConnected());
    // The view has the name and the columns of the dropped table, so looking for names alone would
    // accept it. It must be refused for being a view.
    naBaseSagres(base, [](db::Transaction& t) {
        t.executeImmediate(QStringLiteral("create view MATRICULA (CD_UGESTORA, CD_CPF, CD_CARGO, NU_MATRICULA) as "
                                          "select CD_UGESTORA, CD_CPF, CAST('00000000' AS CHAR(8)), CAST(CD_CPF AS CHAR(15)) from SERVIDORES"));
    });
    EXPECT_FALSE(comCaminho(base));
    // The expected text is built from the same exception the check raises, so this compares the
    // file and the reason and not a copied sentence.
    EXPECT_EQ(mensagens.textos,
              QStringList{data::sagrespb::BaseSagresRecusada(base, {QStringLiteral("a tabela MATRICULA é uma visão")}).message()});
    EXPECT_FALSE(dm.isSagresPBConnected());

    // Another state needs no court database.
    exec(tx, "update PARAMS_SYSTEM set UF = 'PI', CAMINHO_SIM = ''");
    mensagens.textos.clear();
    EXPECT_TRUE(conectar());
    EXPECT_TRUE(mensagens.textos.isEmpty());
    EXPECT_FALSE(dm.isSagresPBConnected());
}

// First proves that the court file's connect trigger works when the file is opened normally, then
// that neither connecting for the export nor a whole run fires it.
TEST_F(SagresPB, BaseHostilNaoMudaNada)
{
    entidadePB(tx, base);
    tx.commitRetaining();
    // The court's file writes into the main database when it is connected the ordinary way.
    const QString escreve =
        QStringLiteral("EXECUTE STATEMENT 'INSERT INTO COMP_SIM (CODIGO, COMP) VALUES (null, ''209912'')' "
                       "WITH AUTONOMOUS TRANSACTION ON EXTERNAL '%1' AS USER 'SYSDBA' PASSWORD 'x';")
            .arg(tdb.mainPath());
    // naBaseSagres connects with database triggers off, so creating the trigger doesn't set it
    // off.
    naBaseSagres(base, [&](db::Transaction& t) {
        t.executeImmediate(QStringLiteral("CREATE TRIGGER HOSTIL ACTIVE ON CONNECT POSITION 0 AS BEGIN ") + escreve
                           + QStringLiteral(" END"));
    });
    {
        // An ordinary connection, without noDbTriggers; attaching is enough to fire the trigger,
        // which writes in a transaction of its own.
        db::Attachment hostil = db::Attachment::attach(parametros(base));
        hostil.detach();
    }
    tx.commitRetaining();
    // Confirms that the trigger really writes to the main database. Without this, its silence
    // later on would prove nothing.
    ASSERT_EQ(competencias(), QStringList{QStringLiteral("209912")});
    // The row must go before the run: with 209912 as the last competence, 202405 would be refused
    // as an earlier one.
    exec(tx, "delete from COMP_SIM");
    tx.commitRetaining();

    // Connected for the export and a whole run: the trigger never runs, nothing reaches the file.
    ASSERT_EQ(rodar().resultado, ResultadoExportacao::Gerada) << mensagens.textos.join("|").toStdString();
    tx.commitRetaining();
    // Had the trigger fired again, 209912 would stand here beside the run's own competence.
    EXPECT_EQ(competencias(), QStringList{QStringLiteral("202405")});
    // The data module's own transaction on the court file must refuse writes as well, not just the
    // one rodar opens.
    EXPECT_THROW(dm.IBTSagresPB.execute(QStringLiteral("insert into SERVIDORES (CD_UGESTORA, CD_CPF) values (1, '1')")),
                 db::Error);
}

// A court file whose tables read would run its own code: the function CONTA counts its calls
// in a sequence (which moves even in a read-only transaction), reached through CARGOS as a
// view, a computed column, a domain's check; a global temporary table and a blob besides.
// Each is refused naming the object, when connected and again by the run itself; nothing of
// it runs and nothing is written.
TEST_F(SagresPB, BaseComCodigoNaLeituraRecusadaPeloNome)
{
    entidadePB(tx, base);
    tx.commitRetaining();
    // One way of altering the court file: the statements that do it, an optional proof that
    // reading it runs CONTA, and the refusal expected.
    struct Caso
    {
        const char* nome;
        // Run in this order, in one transaction, after the sequence and the function have been
        // created and committed.
        std::vector<const char*> ddl;
        const char* linha;       // a row that makes a read run CONTA (nullptr: none)
        const char* leitura;     // the read that runs it when made the ordinary way
        // The reasons in the order in which the refusal lists them; the last case has two, which
        // must appear in a single message.
        QStringList motivos;
    };
    const std::vector<Caso> casos = {
        {"CARGOS é uma visão sobre a função",
         {"DROP TABLE CARGOS",
          "CREATE TABLE CARGOS_BASE (CD_UGESTORA INTEGER, CD_CARGO CHAR(8), DE_CARGO VARCHAR(50), TP_ESCOLARIDADE SMALLINT)",
          "CREATE VIEW CARGOS (CD_UGESTORA, CD_CARGO, DE_CARGO, TP_CARGO, TP_ESCOLARIDADE) AS SELECT CD_UGESTORA, "
          "CD_CARGO, DE_CARGO, CONTA(), TP_ESCOLARIDADE FROM CARGOS_BASE"},
         "INSERT INTO CARGOS_BASE VALUES (100200, '00000321', 'PROFESSOR', 1)",
         "SELECT CD_UGESTORA, CD_CARGO, TP_CARGO FROM CARGOS",
         {QStringLiteral("a tabela CARGOS é uma visão")}},
        {"uma coluna calculada pela função",
         {"ALTER TABLE CARGOS DROP TP_CARGO", "ALTER TABLE CARGOS ADD TP_CARGO COMPUTED BY (CONTA())"},
         "INSERT INTO CARGOS (CD_UGESTORA, CD_CARGO) VALUES (100200, '00000321')",
         "SELECT CD_UGESTORA, CD_CARGO, TP_CARGO FROM CARGOS",
         {QStringLiteral("a coluna CARGOS.TP_CARGO é calculada")}},
        {"um domínio cuja verificação chama a função",
         {"CREATE DOMAIN D_NOME VARCHAR(40) CHECK (VALUE IS NULL OR CONTA() > 0)",
          "ALTER TABLE CODIGO_VANTAGENSDESCONTOS ALTER DE_NOMENCLATURA TYPE D_NOME"},
         nullptr, nullptr,
         {QStringLiteral("a coluna CODIGO_VANTAGENSDESCONTOS.DE_NOMENCLATURA é do domínio \"D_NOME\", cuja verificação "
                         "usa a função \"CONTA\"")}},
        {"uma tabela temporária global e um BLOB",
         {"DROP TABLE CODIGOAGRUPAMENTOFOLHAPAGAMENTO",
          "CREATE GLOBAL TEMPORARY TABLE CODIGOAGRUPAMENTOFOLHAPAGAMENTO (CD_UGESTORA INTEGER, "
          "CD_AGRUPAMENTOFOLHA CHAR(10)) ON COMMIT PRESERVE ROWS",
          "CREATE TABLE UNIDADEORCAMENTARIA (CD_UNIDORCAMENTARIA CHAR(5), DE_UNIDORCAMENTARIA BLOB SUB_TYPE TEXT)"},
         nullptr, nullptr,
         {QStringLiteral("a tabela CODIGOAGRUPAMENTOFOLHAPAGAMENTO é uma tabela temporária global"),
          QStringLiteral("a coluna UNIDADEORCAMENTARIA.DE_UNIDORCAMENTARIA é um BLOB")}},
    };
    // Reads the count with a step of 0, which returns the sequence's value without moving it, so
    // that asking doesn't change the answer.
    auto vezes = [&] {
        qint64 n = -1;
        naBaseSagres(base, [&](db::Transaction& t) {
            n = db::scalar(t, QStringLiteral("SELECT GEN_ID(VEZES, 0) FROM RDB$DATABASE")).toInt();
        });
        return n;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // dm may still hold the file from the previous case; it must let go before the file is
        // removed and made afresh.
        dm.disconnect();
        ASSERT_TRUE(QFile::remove(base));
        criarBaseSagres(base);
        // Kept apart from the next call so that the sequence and the function are committed before
        // the case's statements refer to them.
        naBaseSagres(base, [&](db::Transaction& t) {
            t.executeImmediate(QStringLiteral("CREATE SEQUENCE VEZES"));
            t.executeImmediate(QStringLiteral("CREATE FUNCTION CONTA RETURNS INTEGER AS BEGIN RETURN GEN_ID(VEZES, 1); END"));
        });
        naBaseSagres(base, [&](db::Transaction& t) {
            for (const char* ddl : c.ddl)
                t.executeImmediate(QString::fromLatin1(ddl));
        });
        if (c.linha) {
            naBaseSagres(base, [&](db::Transaction& t) { t.execute(QString::fromLatin1(c.linha)); });
            // The fixture is what it claims: read the ordinary way, in a read-only transaction, CONTA runs.
            {
                // Triggers are off and the transaction is read-only here, and still CONTA runs:
                // these two settings don't stop code that belongs to a view or a computed column.
                db::ConnectParams p = parametros(base);
                p.noDbTriggers = true;
                db::Attachment a = db::Attachment::attach(p);
                db::TransactionOptions o;
                o.readOnly = true;
                db::Transaction t(a, o);
                db::Query q(t, QString::fromLatin1(c.leitura));
                q.execute();
                // Fetching the row is what makes the server compute the column.
                ASSERT_TRUE(q.next());
            }
            ASSERT_EQ(vezes(), 1);
            // Back to zero after the proof, so that any count above zero at the end of the case
            // comes from the export.
            naBaseSagres(base, [](db::Transaction& t) { t.executeImmediate(QStringLiteral("ALTER SEQUENCE VEZES RESTART WITH 0")); });
            ASSERT_EQ(vezes(), 0);
        }
        const QString recusa = data::sagrespb::BaseSagresRecusada(base, c.motivos).message();

        // Connected: refused at once, disconnected.
        mensagens.textos.clear();
        EXPECT_FALSE(conectar());
        EXPECT_EQ(mensagens.textos, QStringList{recusa});
        EXPECT_FALSE(dm.isSagresPBConnected());

        // The run looks again in its own transaction before it reads or makes anything.
        {
            // Opens the file without conectar, which would refuse it, and passes the transaction
            // straight to the export. This shows that the run makes the check on its own account.
            db::ConnectParams p = parametros(base);
            p.noDbTriggers = true;
            db::Attachment a = db::Attachment::attach(p);
            db::TransactionOptions o;
            o.isolation = db::Isolation::Snapshot;
            o.readOnly = true;
            db::Transaction corte(a, o);
            // The same values rodar would take from the configuration, written by hand because the
            // connection step is bypassed.
            pb::Parametros par;
            par.unidade = U;
            par.ano = QStringLiteral("2024");
            par.mes = QStringLiteral("05");
            par.pasta = pasta();
            par.agrupamento = QStringLiteral("1");
            par.hoje = env.dataDeHoje();
            mensagens.textos.clear();
            AndamentoPB andamento;
            const data::SaidaExportacao saida = data::executarExportacao(
                tx, pb::exportacao(ctx(), corte, par, [this](const data::ErrosExportacao& e) { mostrados.push_back(e); }),
                andamento, &mensagens);
            // The refusal must end the run as a failure with the same message that connecting
            // gives, not as a list of findings.
            EXPECT_EQ(saida.resultado, ResultadoExportacao::Falhou);
            EXPECT_EQ(mensagens.textos, QStringList{recusa});
        }
        // Even the folder must be absent, so the check comes before the run prepares its output.
        EXPECT_FALSE(QDir(pasta()).exists());
        EXPECT_TRUE(competencias().isEmpty());
        EXPECT_TRUE(mostrados.empty());
        // The sequence keeps its value through rollbacks, so zero here means that CONTA was not
        // called by either attempt.
        EXPECT_EQ(vezes(), 0);
    }
}

// A court file changed after it was connected is looked at again before a read.
TEST_F(SagresPB, BaseMudadaDepoisDeConectadaOlhadaAntesDeLer)
{
    entidadePB(tx, base);
    tx.commitRetaining();
    // The tables are in order at this point, so the connection is accepted; the change comes
    // afterwards, through another connection.
    ASSERT_TRUE(conectar()) << mensagens.textos.join("|").toStdString();
    ds::Dataset& cargos = dm.dataset(QStringLiteral("IBQCargosSagresPB"));
    naBaseSagres(base, [](db::Transaction& t) {
        t.executeImmediate(QStringLiteral("DROP TABLE CARGOS"));
        t.executeImmediate(QStringLiteral("CREATE VIEW CARGOS (CD_UGESTORA, CD_CARGO, DE_CARGO, TP_CARGO, TP_ESCOLARIDADE) AS "
                                          "SELECT CD_UGESTORA, CD_CPF, NO_SERVIDOR, 1, 1 FROM SERVIDORES"));
    });
    // open() must throw the refusal itself. Reaching the next line means that the view was read,
    // and any other exception also fails the test.
    try {
        cargos.open();
        ADD_FAILURE() << "a view was read";
    } catch (const data::sagrespb::BaseSagresRecusada& e) {
        EXPECT_EQ(e.motivos(), QStringList{QStringLiteral("a tabela CARGOS é uma visão")});
    }
    // The failed open must leave the dataset closed, so that it can be opened again below.
    EXPECT_FALSE(cargos.isActive());

    // The court's table again: read by its columns.
    naBaseSagres(base, [](db::Transaction& t) {
        t.executeImmediate(QStringLiteral("DROP VIEW CARGOS"));
        t.executeImmediate(QStringLiteral("CREATE TABLE CARGOS (CD_UGESTORA INTEGER, CD_CARGO CHAR(8), DE_CARGO VARCHAR(50), "
                                          "TP_CARGO SMALLINT, TP_ESCOLARIDADE SMALLINT, CD_CBO CHAR(6))"));
    });
    // A separate call, because the new table has to be committed before rows are inserted into it.
    naBaseSagres(base, [](db::Transaction& t) {
        t.execute(QStringLiteral("INSERT INTO CARGOS VALUES (100200, '00000321', 'PROFESSOR', 1, 2, '123')"));
    });
    // Connects anew, so that the check sees the table that has replaced the view.
    ASSERT_TRUE(conectar()) << mensagens.textos.join("|").toStdString();
    cargos.open();
    ASSERT_EQ(cargos.recordCount(), 1);
    EXPECT_EQ(cargos.fieldByName(QStringLiteral("DE_CARGO")).asString(), QStringLiteral("PROFESSOR"));
    // CD_CBO exists in the table just made, but the dataset asks for its columns by name, so
    // further columns of the court's table don't become fields.
    EXPECT_FALSE(cargos.findField(QStringLiteral("CD_CBO")));
    cargos.close();
}

// The unit must be a number. A text such as "10 OR" makes the run fail with a message that quotes
// it, before the folder is created or a competence recorded.
TEST_F(SagresPB, UnidadeGestoraNaoNumericaRecusada)
{
    entidadePB(tx, base);
    exec(tx, "update PARAMS_SYSTEM set COD_UG_SAGRES = '10 OR'");
    EXPECT_EQ(rodar().resultado, ResultadoExportacao::Falhou);
    EXPECT_EQ(mensagens.textos.last(), pb::mensagemUnidadeInvalida(QStringLiteral("10 OR")));
    EXPECT_FALSE(QDir(pasta()).exists());
    EXPECT_TRUE(competencias().isEmpty());
}

// The calculated field DESC_NUM joins number and description with a hyphen. Here the entity is not
// needed, just the two rows and a data module of the test's own.
TEST_F(SagresPB, DescricaoDoOrgaoMunicipal)
{
    exec(tx, "insert into ORGAO_MUN_SAGRESPA (CODIGO, COD_MUNICIPIO, NUMERO_ORGAO, DESCRICAO) values (1, '1', 12345678, "
             "'SECRETARIA DE SAUDE')");
    exec(tx, "insert into ORGAO_MUN_SAGRESPA (CODIGO, COD_MUNICIPIO, NUMERO_ORGAO, DESCRICAO) values (2, '1', 7, 'CAMARA')");
    TdmSagres d;
    d.createDatasets(tx);
    ds::Dataset& q = d.dataset(QStringLiteral("IBQORGAO_MUN_SAGRESPA"));
    q.setSql(QStringLiteral("select * from ORGAO_MUN_SAGRESPA order by CODIGO"));
    q.open();
    // A number longer than six digits keeps its first six, 12345678 giving 123456; the short 7
    // below is not filled with zeros.
    EXPECT_EQ(q.fieldByName(QStringLiteral("DESC_NUM")).asString(), QStringLiteral("123456-SECRETARIA DE SAUDE"));
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("DESC_NUM")).asString(), QStringLiteral("7-CAMARA"));
}

} // namespace sagres_pb_test
