// The Banco do Brasil remittance over the shared run, on a throwaway database: the files of a
// small entity compared byte by byte with files written by hand from the field tables; every
// refusal leaving no file, an earlier file untouched and no history row; the open payrolls of
// the selection; one whole file per organ when split.

#include "RemessaDb.h"

#include "bank/RemessaBB.h"
#include "bank/RetornoBanco.h"
#include "data/FuncaoGeralHistorico.h"
#include "platform/textfile/Reader.h"

#include <QRegularExpression>

namespace {

using namespace remessatest;
using bank::ResultadoRemessa;

// GoogleTest builds a new fixture for each test, so each starts with its own database and an empty
// directory. The exact counts of history rows and files in the tests rest on that.
class RemessaBB : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir dir;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        folha(tx);
        // These rows are what a later rollbackRetaining returns to, and what the second attachment
        // of historicos can see.
        tx.commitRetaining();
        env.root = dir.path();
        env.mensagens = &mensagens;
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }
    QString arquivo(const char* nome = "PAGBB.REM") const { return dir.filePath(QString::fromLatin1(nome)); }

    // No organ is set and comConta is left alone, so a test narrows the selection itself when it
    // needs one organ or only the bonds with an account.
    static bank::SelecaoRemessa selecao()
    {
        bank::SelecaoRemessa s;
        s.filtro.ano = QStringLiteral("2024");
        s.filtro.mes = QStringLiteral("05");
        s.filtro.tipoFolha = QStringLiteral("N");
        s.filtro.vinculos = {1};
        s.banco = QStringLiteral("001");
        return s;
    }
    // The payment date and the time of generation are fixed, since a file that took them from the
    // clock could not be compared byte by byte with a stored one.
    static bank::OpcoesPagamentoBB opcoes(bank::LayoutBB layout = bank::LayoutBB::Cnab240)
    {
        bank::OpcoesPagamentoBB o;
        o.layout = layout;
        o.agencia = QStringLiteral("1234X");
        o.conta = QStringLiteral("000001234567");
        o.convenio = QStringLiteral("123456789");
        o.dataPagamento = QDate(2024, 5, 31);
        o.geracao = QDateTime(QDate(2024, 5, 30), QTime(14, 25, 36));
        return o;
    }

    // Puts together what executarRemessa needs; the callbacks stand in for what the caller would
    // supply. The selection and the options are copied, so changing them after this call does not
    // reach the run.
    bank::ExecucaoRemessa execucao(const bank::SelecaoRemessa& s, const bank::OpcoesPagamentoBB& o)
    {
        bank::ExecucaoRemessa e;
        e.selecao = s;
        e.arquivo = arquivo();
        // The entity is read now and not when the format is built: a test that changes ENTIDADE
        // must do so before calling execucao.
        const bank::EntidadePagadora ent = bank::entidadePagadora(ctx());
        // Each call gives a new format object, so whatever a format gathers while writing one file
        // does not pass to the next.
        e.formato = [o, ent] { return bank::formatoBB(o, ent); };
        // Used when the run is split: for May 2024 and organ 2 the name is P2405000002.rem, beside
        // the main file.
        e.nomeArquivoGrupo = [this, s](const QString& v) {
            return bank::nomeArquivoGrupoBB(arquivo(), s.filtro.ano, s.filtro.mes, v);
        };
        // The row is written through the transaction handed in, so it stands or falls with the
        // rest of that transaction's work.
        e.historico = [](db::Transaction& t) {
            FuncaoGeral::preencheHistoricoRegistros(t, QStringLiteral("maria"), QString(), QStringLiteral("202405"),
                                                    QString(), QStringLiteral("Geração de Remessa - Banco do Brasil."),
                                                    QString(), QTime(10, 0), QDate(2024, 5, 30),
                                                    FuncaoGeral::Confirmacao::Nenhuma);
        };
        return e;
    }

    // What another attachment sees: only what was committed.
    int historicos()
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        db::Attachment outra = db::Attachment::attach(p);
        db::Transaction t(outra);
        return int(db::scalar(t, QStringLiteral("select count(*) from HISTORICO_REGISTROS")).toInt());
    }

    // Hidden files are listed too, so a temporary file left under a dotted name would also make
    // the comparisons fail.
    QStringList arquivos() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

TEST_F(RemessaBB, Cnab240OfThreeBondsAsTheFieldTablesWriteIt)
{
    bank::SelecaoRemessa s = selecao();
    s.comConta = true; // leaves out the bond without an account
    const ResultadoRemessa r = bank::executarRemessa(ctx(), execucao(s, opcoes()));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    EXPECT_EQ(r.linhas, 3);     // the zero net pay is counted
    EXPECT_EQ(r.pagamentos, 2); // and gets no record
    // The two payments are 2224.50 and 1500.75; the bond with zero net pay adds nothing.
    EXPECT_EQ(r.total, *sys::Currency::parse(QStringLiteral("3725.25")));
    EXPECT_EQ(r.arquivos, QStringList{arquivo()});
    EXPECT_EQ(ler(arquivo()), fixture("cnab240_tres_vinculos.rem"));
    EXPECT_EQ(historicos(), 1);
    // One name in the directory also shows that no working file stayed behind.
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PAGBB.REM")});
}

TEST_F(RemessaBB, Deb473WithAndWithoutAnAccountAsTheFieldTablesWriteIt)
{
    // comConta is not set here, so the bond without an account stays in and the stored file covers
    // both kinds of record.
    bank::SelecaoRemessa s = selecao();
    s.filtro.orgao = QStringLiteral("1");
    const ResultadoRemessa r = bank::executarRemessa(ctx(), execucao(s, opcoes(bank::LayoutBB::Deb473)));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    EXPECT_EQ(r.linhas, 3);
    EXPECT_EQ(ler(arquivo()), fixture("deb473_com_e_sem_conta.rem"));
}

TEST_F(RemessaBB, AccentsAndSmallLettersGoOutInCapitalsWithoutAccents)
{
    // The entity and its payees in São João del Rei, names and addresses typed with accents.
    tx.execute(QStringLiteral("update MUNICIPIO set NOME_MUNICIPIO = 'São João del Rei', COD_UF = 'MG' "
                              "where COD_IBGE = '2304400'"));
    tx.execute(QStringLiteral("update ENTIDADE set RAZAO_SOCIAL = 'Prefeitura de São João', "
                              "ENDERECO = 'Praça da Matriz', COMPLEMENTO = 'Anexo ª'"));
    tx.execute(QStringLiteral("update FUNCIONARIO set NOME = 'Bruno Conceição', RUA = 'Rua Tiradentes', "
                              "BAIRRO = 'Colônia', COMPLEMENTO = 'Apto Nº 2' where MATRICULA = 2"));
    tx.commitRetaining();
    bank::SelecaoRemessa s = selecao();
    s.comConta = true;
    const ResultadoRemessa r = bank::executarRemessa(ctx(), execucao(s, opcoes()));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    const QByteArray bytes = ler(arquivo());
    // The whole file is checked, not just the fields below: a byte of 0x80 or more, or a small
    // letter in any column, stops the test. CR and LF pass, being below 0x80.
    for (char c : bytes)
        ASSERT_TRUE(uchar(c) < 0x80 && !(c >= 'a' && c <= 'z')) << "byte " << int(uchar(c));
    const QStringList linhas = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Two payees with segments A and B make four lines, and the headers and trailers of the file
    // and of the batch make the other four.
    ASSERT_EQ(linhas.size(), 8);
    EXPECT_EQ(linhas.at(0).mid(72, 30), QStringLiteral("PREFEITURA DE SAO JOAO        "));
    EXPECT_EQ(linhas.at(1).mid(142, 30), QStringLiteral("PRACA DA MATRIZ               "));
    // The ordinal sign has no plain letter to become and goes out as a blank, which here is lost
    // in the filling; in the payee's complement below it shows as a second blank between N and 2.
    EXPECT_EQ(linhas.at(1).mid(177, 15), QStringLiteral("ANEXO          "));
    EXPECT_EQ(linhas.at(1).mid(192, 20), QStringLiteral("SAO JOAO DEL REI    ")); // positions 193-212
    EXPECT_EQ(linhas.at(1).mid(220, 2), QStringLiteral("MG"));
    // Bruno's segments A and B, wherever the database puts his row.
    const qsizetype a = linhas.indexOf(QRegularExpression(QStringLiteral("^.{13}A.{29}BRUNO CONCEICAO .*")));
    // indexOf gives -1 when nothing matches, and the first two lines are headers, so a found
    // segment A is at 2 or later. This has to hold before a + 1 is used.
    ASSERT_GE(a, 2);
    // Segments A are at 2 and 4 and segments B right after them. Both payees live in the changed
    // municipality, so both B lines are checked whatever their order.
    for (int b : {3, 5}) {
        EXPECT_EQ(linhas.at(b).mid(13, 1), QStringLiteral("B"));
        EXPECT_EQ(linhas.at(b).mid(97, 20), QStringLiteral("SAO JOAO DEL REI    ")); // positions 98-117
    }
    EXPECT_EQ(linhas.at(a + 1).mid(32, 30), QStringLiteral("RUA TIRADENTES                "));
    EXPECT_EQ(linhas.at(a + 1).mid(67, 15), QStringLiteral("APTO N  2      "));
    EXPECT_EQ(linhas.at(a + 1).mid(82, 15), QStringLiteral("COLONIA        "));

    // DEB473 prints the names alike.
    const ResultadoRemessa d = bank::executarRemessa(ctx(), execucao(s, opcoes(bank::LayoutBB::Deb473)));
    // This run writes over the file of the first one, so the earlier lines had to be read before
    // it.
    ASSERT_EQ(d.situacao, ResultadoRemessa::Situacao::Gerado);
    const QStringList deb = QString::fromLatin1(ler(arquivo())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(deb.size(), 2);
    EXPECT_EQ(deb.at(0).mid(46, 30), QStringLiteral("PREFEITURA DE SAO JOAO        "));
    EXPECT_TRUE(deb.at(1).mid(82, 40).trimmed() == u"BRUNO CONCEICAO"
                || deb.at(2).mid(82, 40).trimmed() == u"BRUNO CONCEICAO");
}

TEST_F(RemessaBB, ANumericFieldTypedWithLettersIsRefusedNamingTheFieldAndWhoseItIs)
{
    // A case changes either an option or a stored value; the other member is left empty and
    // skipped in the loop.
    struct Caso
    {
        const char* nome;
        std::function<void(bank::OpcoesPagamentoBB&)> opcao;
        const char* sql; // the bond's or the entity's value changed
        const char* recusa;
    };
    // Each expected text is only the beginning of the message. It opens with the owner of the bad
    // value, the entity and paying account or a payee by registration and name, and goes on to the
    // field.
    const Caso casos[] = {
        {"agreement 12AB", [](auto& o) { o.convenio = QStringLiteral("12AB"); }, nullptr,
         "Dados da entidade e da conta pagadora: O campo \"Convênio\" (posições 33 a 41) é numérico e recebeu "
         "\"12AB\""},
        {"paying account with a letter", [](auto& o) { o.conta = QStringLiteral("0000012A4567"); }, nullptr,
         "Dados da entidade e da conta pagadora: O campo \"Conta\" (posições 59 a 70) é numérico"},
        {"entity's CNPJ with punctuation", {}, "update ENTIDADE set INSCRICAO = '12.345.678/000'",
         "Dados da entidade e da conta pagadora: O campo \"CNPJ da entidade\""},
        {"payee's CPF with punctuation", {}, "update FUNCIONARIO set CPF = '222.222.222-2' where MATRICULA = 2",
         "Matrícula 0000002 (BRUNO LIMA): O campo \"CPF do favorecido\" (posições 19 a 32) é numérico e recebeu "
         "\"222.222.222-2\""},
        {"payee's account with a letter", {}, "update VINCULOS_FUNCIONARIO set CONTA = '00000O987654' where CODIGO = 2",
         "Matrícula 0000002 (BRUNO LIMA): O campo \"Conta do favorecido\""},
        {"payee's CEP with a letter", {}, "update FUNCIONARIO set CEP = '6O123' where MATRICULA = 2",
         "Matrícula 0000002 (BRUNO LIMA): O campo \"CEP do favorecido\""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        bank::OpcoesPagamentoBB o = opcoes();
        // An empty std::function throws when called, so the cases that only change the database
        // must not reach the call.
        if (c.opcao)
            c.opcao(o);
        // The update is left uncommitted on purpose: the run sees it because it works in the same
        // transaction, and the rollback at the end of the loop can take it back. It also has to
        // come before execucao, which reads the entity.
        if (c.sql)
            tx.execute(QString::fromUtf8(c.sql));
        bank::SelecaoRemessa s = selecao();
        s.comConta = true;
        try {
            bank::executarRemessa(ctx(), execucao(s, o));
            // Getting past the call means no refusal was raised, which is itself the failure.
            ADD_FAILURE() << "not refused";
        } catch (const bank::RecusaRemessa& x) {
            EXPECT_TRUE(x.mensagem().startsWith(QString::fromUtf8(c.recusa))) << x.mensagem().toStdString();
        }
        EXPECT_TRUE(arquivos().isEmpty());
        // Takes back this case's update and keeps the transaction open, so the next case starts
        // from the rows SetUp committed and meets only its own bad value.
        tx.rollbackRetaining();
    }
    // The bank's check characters stay: the agency "1234X" of these options, a payee's "X".
    tx.execute("update VINCULOS_FUNCIONARIO set AGENCIA = '1111X' where CODIGO = 2");
    bank::SelecaoRemessa s = selecao();
    s.comConta = true;
    const ResultadoRemessa r = bank::executarRemessa(ctx(), execucao(s, opcoes()));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    const QStringList linhas = QString::fromLatin1(ler(arquivo())).split(QStringLiteral("\r\n"));
    // The five-digit part is filled on the left and the check character follows it: 1234X becomes
    // 01234X in positions 53 to 58.
    EXPECT_EQ(linhas.at(0).mid(52, 6), QStringLiteral("01234X"));
    // Segments A are at 2 and 4, and the database decides which payee comes first, so either may
    // hold the changed branch.
    EXPECT_TRUE(linhas.at(2).mid(23, 6) == u"01111X" || linhas.at(4).mid(23, 6) == u"01111X");
}

// The payee's branch goes into segment A as the clerk registered it: four digits at 24 to 28
// and its check character at 29, never the last of five taken as the character. A branch saved
// when the register filled branches with zeros ("01234") and one without its character are
// named, with the field, before any file is written.
TEST_F(RemessaBB, ThePayeesBranchGoesAsRegisteredAndOneWithoutItsCheckCharacterIsNamedFirst)
{
    bank::SelecaoRemessa s = selecao();
    s.comConta = true;
    // Here the fifth digit of AGENCIA repeats DV_AGENCIA, so it is the check character and the
    // branch is the first four: 01627 with 7 must go out as 00162 and 7, and 15849 with 9 as 01584
    // and 9.
    tx.execute("update VINCULOS_FUNCIONARIO set AGENCIA = '01627', DV_AGENCIA = '7' where CODIGO = 3");
    tx.execute("update VINCULOS_FUNCIONARIO set AGENCIA = '15849', DV_AGENCIA = '9' where CODIGO = 2");
    const ResultadoRemessa r = bank::executarRemessa(ctx(), execucao(s, opcoes()));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    QStringList agencias;
    // Keeps only the payees' A segments: record type 3 in position 8 and the letter in position
    // 14. The length is tested first, because the empty text after the last line break has no
    // character to read.
    for (const QString& l : QString::fromLatin1(ler(arquivo())).split(QStringLiteral("\r\n")))
        if (l.size() == 240 && l.at(7) == u'3' && l.at(13) == u'A')
            agencias << l.mid(23, 5) + u'-' + l.mid(28, 1);
    EXPECT_TRUE(agencias.contains(QStringLiteral("00162-7"))) << agencias.join(u' ').toStdString();
    EXPECT_TRUE(agencias.contains(QStringLiteral("01584-9"))) << agencias.join(u' ').toStdString();
    // The good run's file has to go, or the check below that a refusal leaves the directory empty
    // would fail.
    QFile::remove(arquivo());

    const struct
    {
        const char* sql;
        const char* recusa;
    } casos[] = {
        // The tester's "1234", filled to "01234" by the register of before: 0123-4 or 1234?
        {"update VINCULOS_FUNCIONARIO set AGENCIA = '01234', DV_AGENCIA = null where CODIGO = 2",
         "Matrícula 0000002 (BRUNO LIMA): a agência \"01234\" foi gravada quando o cadastro ainda completava"},
        // A BB branch without its check character.
        {"update VINCULOS_FUNCIONARIO set AGENCIA = '1584', DV_AGENCIA = null where CODIGO = 2",
         "Matrícula 0000002 (BRUNO LIMA): a agência \"1584\" está sem o seu dígito, que o arquivo do Banco do Brasil leva."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        // No rollback is needed between these cases: each update sets both columns of the same
        // bond, so the second fully replaces the first.
        tx.execute(QString::fromUtf8(c.sql));
        try {
            bank::executarRemessa(ctx(), execucao(s, opcoes()));
            ADD_FAILURE() << "not refused";
        } catch (const bank::RecusaRemessa& x) {
            EXPECT_TRUE(x.mensagem().startsWith(QString::fromUtf8(c.recusa))) << x.mensagem().toStdString();
            // Besides the payee, the message must say where the branch is corrected.
            EXPECT_TRUE(x.mensagem().contains(QStringLiteral("campo \"Agência\" do cadastro de Funcionários")))
                << x.mensagem().toStdString();
        }
        EXPECT_TRUE(arquivos().isEmpty());
    }
}

// An old file and ten payroll rows are put in place, then each case spoils the run in one way,
// runs it, checks that nothing was left behind, and repairs the data for the next.
TEST_F(RemessaBB, EveryRefusalLeavesNoFileAnEarlierOneUntouchedAndNoHistoryRow)
{
    // Six more bonds of organ 1 after the first four by name; the tenth row's net pay is negative.
    const char* nomes[] = {"EDUARDO", "FABIO", "GABRIELA", "HELENA", "IVO", "JULIA"};
    // The new people take codes 10 to 15, each with one earning of 100.00 in organ 1. The last of
    // them, registration 0000015, is the row that the first case turns negative.
    for (int i = 0; i < 6; ++i) {
        Pessoa p = kAna;
        p.codigo = 10 + i;
        p.nome = nomes[i];
        pessoa(tx, p);
        linha(tx, p.codigo, 1, 1, "100.00");
    }
    // Committed at once, because the loop below commits each case and these rows have to outlive
    // them all.
    tx.commitRetaining();
    {
        // The block closes the file before any run, so its bytes are on disk and no open handle
        // gets in the way of replacing it.
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }

    struct Registro
    {
        QString matricula;
    };
    // A format whose registration field is seven wide, as later files have.
    struct FormatoSete : bank::FormatoRemessa
    {
        // The line is the literal 1 and the seven of the registration, eight in all, so a
        // registration of eight characters cannot fit.
        textfile::WriterOptions opcoes() const override { return {.lineLength = 8}; }
        void iniciar(textfile::Writer&) override {}
        void pagamento(textfile::Writer& w, const bank::LinhaRemessa& l, const bank::Municipio&) override
        {
            using F = textfile::Fields<Registro>;
            static const textfile::Layout<Registro> layout(
                QStringLiteral("detalhe"), 8, {F::literal(1, "1"), F::N(2, 7, QStringLiteral("Matrícula"), &Registro::matricula)});
            w.write(layout.line({l.matricula}));
        }
        void terminar(textfile::Writer&) override {}
    };

    // Each case either ends in a result with the given situacao or raises a refusal that begins
    // with recusa. desfazer must undo what preparar stored, since both are committed.
    struct Caso
    {
        const char* nome;
        std::function<void()> preparar;
        std::function<void(bank::SelecaoRemessa&, bank::ExecucaoRemessa&)> ajustar;
        ResultadoRemessa::Situacao situacao; // when not raised
        const char* recusa;                  // a RecusaRemessa naming this; nullptr: none
        bool erro;                           // another error raised
        std::function<void()> desfazer;
    };
    // In the first case a deduction of 100.01 against the 100.00 earned leaves a net pay of -0.01,
    // the smallest negative amount, on the last row by name.
    const Caso casos[] = {
        {"negative on row 10", [&] { linha(tx, 15, 1, 2, "100.01"); }, {}, ResultadoRemessa::Situacao::Negativo, nullptr, false,
         [&] { tx.execute("delete from FOLHA where MATRICULA = '0000015' and CD_PROVENTO = 2"); }},
        {"8 characters in a 7-wide field",
         [&] {
             Pessoa p = kAna;
             p.codigo = 20;
             p.nome = "ZULEICA";
             pessoa(tx, p);
             // The bond gets its eight characters after pessoa has stored it, and the payroll row
             // below is written out in full so that it carries the same registration.
             tx.execute("update VINCULOS_FUNCIONARIO set MATRICULA = '12345678' where CODIGO = 20");
             tx.execute("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                        "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, "
                        "TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, "
                        "CD_DEPTO, CD_CARGO, VINCULO) values (null, '2024-05-31', '2024', '05', 'maria', 20, '12345678', "
                        "1, 'SB', 'P', 'M', 'S', 1, 0, 10, 'C', 'N', 'N', '1', 1, 1, 1, 1, 1, 0, 1, 1)");
         },
         [](bank::SelecaoRemessa&, bank::ExecucaoRemessa& e) { e.formato = [] { return std::make_unique<FormatoSete>(); }; },
         {}, "Matrícula 12345678 (ZULEICA): O campo \"Matrícula\"", false,
         [&] { tx.execute("delete from FOLHA where MATRICULA = '12345678'"); }},
        {"a name Windows-1252 lacks", [&] { tx.execute("update FUNCIONARIO set NOME = 'BRUNO ŁUKASZ' where MATRICULA = 2"); },
         {}, {}, "Matrícula 0000002 (BRUNO ŁUKASZ): O campo \"Nome do favorecido\"", false,
         [&] { tx.execute("update FUNCIONARIO set NOME = 'BRUNO LIMA' where MATRICULA = 2"); }},
        {"stopped by the operator after two rows", [] {},
         [](bank::SelecaoRemessa&, bank::ExecucaoRemessa& e) {
             // Answering false stops the run: it goes on after the first row and is cancelled when
             // two are done, with others still to come.
             e.progresso = [](qint64 feito, qint64) { return feito < 2; };
         },
         ResultadoRemessa::Situacao::Cancelado, nullptr, false, [] {}},
        {"an empty selection", [] {},
         [](bank::SelecaoRemessa& s, bank::ExecucaoRemessa&) { s.filtro.mes = QStringLiteral("06"); },
         ResultadoRemessa::Situacao::SemRegistros, nullptr, false, [] {}},
    };
    for (const Caso& c : casos) {
        c.preparar();
        // Committing here keeps the case's data in place whatever the run does to its transaction,
        // so the clean-up works on known rows.
        tx.commitRetaining();
        bank::SelecaoRemessa s = selecao();
        bank::ExecucaoRemessa e = execucao(s, opcoes());
        if (c.ajustar)
            c.ajustar(s, e);
        // execucao copied the selection before ajustar changed it. Without this second copy the
        // empty-selection case would still run for May and write a file.
        e.selecao = s;
        try {
            const ResultadoRemessa r = bank::executarRemessa(ctx(), e);
            // Reaching this line means nothing was raised, which is wrong for a case that expects
            // a refusal.
            EXPECT_TRUE(!c.recusa && !c.erro) << c.nome;
            EXPECT_EQ(r.situacao, c.situacao) << c.nome;
            if (r.situacao == ResultadoRemessa::Situacao::Negativo) {
                EXPECT_EQ(r.matriculaNegativa, QStringLiteral("0000015")) << c.nome;
            }
        } catch (const bank::RecusaRemessa& x) {
            // Has to stop the test here: a null recusa would become an empty text, every message
            // starts with that, and an unexpected refusal would pass the next check.
            ASSERT_TRUE(c.recusa) << c.nome << ": " << x.mensagem().toStdString();
            EXPECT_TRUE(x.mensagem().startsWith(QString::fromUtf8(c.recusa))) << x.mensagem().toStdString();
        } catch (const textfile::Error& x) {
            EXPECT_TRUE(c.erro) << c.nome << ": " << x.message().toStdString();
        }
        // The old bytes are still there, so the run neither emptied the file nor replaced it.
        EXPECT_EQ(ler(arquivo()), QByteArray("anterior")) << c.nome;
        EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PAGBB.REM")}) << c.nome;
        // The count is never reset between cases, so a row left by any of them would also be seen
        // by those that follow.
        EXPECT_EQ(historicos(), 0) << c.nome;
        // The cases committed their data, so a rollback could not remove it. Only the payroll rows
        // are deleted; the extra person stays, without pay in the selection.
        c.desfazer();
        tx.commitRetaining();
    }
    // Without the refusals the same run goes through.
    EXPECT_EQ(bank::executarRemessa(ctx(), execucao(selecao(), opcoes())).situacao, ResultadoRemessa::Situacao::Gerado);
    // The first history row of the whole test, from the one run that ended with a file.
    EXPECT_EQ(historicos(), 1);
}

// The history row and the file's row are committed before the file takes its name: a rename
// that fails after them keeps the earlier file, says the history records the run without it, and
// the next run of the name says what it found there.
TEST_F(RemessaBB, AFileThatCannotTakeItsNameAfterTheHistoryIsToldAndTheNextRunSaysSo)
{
    {
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    bank::ExecucaoRemessa e = execucao(selecao(), opcoes());
    // Stays at -1 if the rename is never asked for, which tells that apart from a rename that
    // finds no committed row.
    int confirmadosAoRenomear = -1;
    // Stands in for the real rename and fails with a text of its own. It counts the rows through a
    // second attachment, so a 1 proves the commit came before this moment.
    e.renomear = [&](const QString&, const QString&, QString* erro) {
        confirmadosAoRenomear = historicos();
        *erro = QStringLiteral("disco cheio");
        return false;
    };
    try {
        bank::executarRemessa(ctx(), e);
        ADD_FAILURE() << "gerado";
    } catch (const textfile::PlacementError& x) {
        // The text given by the failed rename has to reach the operator along with what the
        // history now holds.
        EXPECT_TRUE(x.message().contains(QStringLiteral("disco cheio"))) << x.message().toStdString();
        EXPECT_TRUE(x.message().contains(QStringLiteral("registrada no histórico, sem este arquivo")));
    }
    EXPECT_EQ(confirmadosAoRenomear, 1); // committed before the rename
    EXPECT_EQ(historicos(), 1);
    // The new content never took the name, and the list of files shows that its working copy was
    // removed too.
    EXPECT_EQ(ler(arquivo()), QByteArray("anterior"));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PAGBB.REM")});

    // A fresh execucao has no renomear of its own, so this run uses the normal rename.
    const ResultadoRemessa r = bank::executarRemessa(ctx(), execucao(selecao(), opcoes()));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    // The file found is still the old one while the last recorded run made another, and that
    // difference is the single notice. It does not stop the run, which ends with a second history
    // row and the file replaced.
    ASSERT_EQ(r.avisos.size(), 1);
    EXPECT_TRUE(r.avisos.at(0).contains(QStringLiteral("não é o que a geração de"))) << r.avisos.at(0).toStdString();
    EXPECT_EQ(historicos(), 2);
    EXPECT_NE(ler(arquivo()), QByteArray("anterior"));
    // File and row agree now: a third run finds nothing to say.
    EXPECT_TRUE(bank::executarRemessa(ctx(), execucao(selecao(), opcoes())).avisos.isEmpty());
}

TEST_F(RemessaBB, OpenPayrollsOfTheSelectionRefuseIt)
{
    struct Caso
    {
        std::vector<const char*> fechamentos; // FP_GERADA rows by organ ("null": the whole entity)
        const char* orgao;                    // the selection's organ; nullptr: every organ
        bool abertas;
    };
    // A selection of every organ needs each organ closed, or one closing row for the whole entity.
    // A selection of one organ looks only at its own: closing 2 does not close 1.
    const Caso casos[] = {
        {{}, nullptr, true},
        {{"1"}, nullptr, true},     // organ 2 is still open
        {{"1"}, "1", false},        // but the selection does not touch it
        {{"2"}, "1", true},
        {{"1", "2"}, nullptr, false},
        {{"null"}, nullptr, false}, // closed for the whole entity
    };
    for (const Caso& c : casos) {
        // Each case commits its closing rows, so the table is emptied first or the earlier ones
        // would count as well.
        tx.execute("delete from FP_GERADA");
        for (const char* o : c.fechamentos)
            fechar(tx, o);
        tx.commitRetaining();
        bank::SelecaoRemessa s = selecao();
        if (c.orgao)
            s.filtro.orgao = QString::fromLatin1(c.orgao);
        EXPECT_EQ(bank::haFolhasAbertas(ctx(), s), c.abertas) << c.fechamentos.size() << " " << (c.orgao ? c.orgao : "-");
    }
}

TEST_F(RemessaBB, SplitByOrganGivesOneWholeFilePerOrgan)
{
    // A bond of organ 2 whose name comes first: rows by name alternate between the organs.
    Pessoa p = kCarla;
    // A copy of a person of organ 2 under another code, with 10.00 to receive there.
    p.codigo = 5;
    p.nome = "AARAO";
    pessoa(tx, p);
    linha(tx, 5, 2, 1, "10.00");
    tx.commitRetaining();
    bank::SelecaoRemessa s = selecao();
    s.comConta = true;
    s.grupo = bank::Agrupamento::Orgao;
    const ResultadoRemessa r = bank::executarRemessa(ctx(), execucao(s, opcoes()));
    ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
    // The first organ keeps the plain name that was asked for, and the next gets a name made from
    // 24, 05 and the organ in six digits.
    const QString segundo = dir.filePath(QStringLiteral("P2405000002.rem"));
    ASSERT_EQ(r.arquivos, QStringList({arquivo(), segundo}));
    // The total is for the whole run, not one file: 3725.25 of the usual payees and the 10.00
    // added here.
    EXPECT_EQ(r.total, *sys::Currency::parse(QStringLiteral("3735.25")));

    struct Esperado
    {
        QString arquivo;
        QStringList nomes;
        const char* soma;
    };
    // The sums are in cents, filled to 18 digits: 2224.50 in the first file, and 1500.75 with
    // 10.00, or 1510.75, in the second.
    for (const Esperado& e : {Esperado{arquivo(), {QStringLiteral("BRUNO LIMA")}, "000000000000222450"},
                              Esperado{segundo, {QStringLiteral("AARAO"), QStringLiteral("CARLA SOUZA")}, "000000000000151075"}}) {
        textfile::Reader leitor(e.arquivo, bank::kMaxBytesRetornoBanco);
        QStringList linhas;
        for (textfile::Line l; leitor.next(l);)
            linhas << l.text;
        const qsizetype detalhes = 2 * e.nomes.size();
        // Beside two lines per payee, each file has its own header, batch header, batch trailer
        // and file trailer; this holds only if the organs were not mixed while writing.
        ASSERT_EQ(linhas.size(), detalhes + 4) << e.arquivo.toStdString();
        EXPECT_EQ(linhas.at(0).mid(7, 1), QStringLiteral("0"));
        EXPECT_EQ(linhas.at(1).mid(7, 1), QStringLiteral("1"));
        QStringList nomes;
        // Steps of two visit the A segments only, which hold the name in positions 44 to 73.
        for (qsizetype i = 2; i < 2 + detalhes; i += 2)
            nomes << linhas.at(i).mid(43, 30).trimmed();
        nomes.sort(); // within a group the rows come in the database's order
        EXPECT_EQ(nomes, e.nomes);
        const QString trailer = linhas.at(linhas.size() - 2);
        // The batch counts its own header and trailer along with the details: 4 for one payee, 6
        // for two. The file's trailer adds its own two lines, giving 6 and 8.
        EXPECT_EQ(trailer.mid(17, 6).toInt(), detalhes + 2);
        EXPECT_EQ(trailer.mid(23, 18), QString::fromLatin1(e.soma));
        EXPECT_EQ(linhas.last().mid(23, 6).toInt(), detalhes + 4);
    }
    // Two files, yet a single history row: the history records the run.
    EXPECT_EQ(historicos(), 1);
}

TEST_F(RemessaBB, AgreementTypedWithSixDigitsIsFilledWithZerosOnTheLeftInEveryHeader)
{
    // Typed as 123456 (or picked from an account that holds it so): the number 000123456 in
    // positions 33-41, the movement code after it; DEB473 takes the last six digits.
    for (const char* digitado : {"123456", " 123456", "000123456"}) {
        SCOPED_TRACE(digitado);
        bank::OpcoesPagamentoBB o = opcoes();
        o.convenio = QString::fromLatin1(digitado);
        const ResultadoRemessa r = bank::executarRemessa(ctx(), execucao(selecao(), o));
        ASSERT_EQ(r.situacao, ResultadoRemessa::Situacao::Gerado);
        const QStringList linhas = QString::fromLatin1(ler(arquivo())).split(QStringLiteral("\r\n"));
        ASSERT_GE(linhas.size(), 2);
        // Positions 33 to 52 are the nine digits of the agreement, the four of 0126 and seven
        // blanks, the same in the file's header and the batch's.
        EXPECT_EQ(linhas.at(0).mid(32, 20), QStringLiteral("0001234560126       "));
        EXPECT_EQ(linhas.at(1).mid(32, 20), QStringLiteral("0001234560126       "));
        // Only the layout changes, so the same typed text goes through the other format and over
        // the same file.
        o.layout = bank::LayoutBB::Deb473;
        const ResultadoRemessa d = bank::executarRemessa(ctx(), execucao(selecao(), o));
        ASSERT_EQ(d.situacao, ResultadoRemessa::Situacao::Gerado);
        // Positions 80 to 85 hold six digits, so from 000123456 the three zeros on the left are
        // left out.
        EXPECT_EQ(QString::fromLatin1(ler(arquivo())).mid(79, 6), QStringLiteral("123456"));
    }
}

} // namespace
