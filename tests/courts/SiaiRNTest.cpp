// The SIAI-RN export on a throwaway database: both XML files of a small entity compared byte
// for byte with documents written by hand from the element tables, read back as Latin-1 XML;
// the remittance sequence stored with the files only; the four checks; the value rules.

#include "SiaiDb.h"

#include "courts/GeracaoSiaiRN.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace siai_rn_test {

using namespace sagrestest;
using data::ResultadoExportacao;
namespace rn = courts::siairn;

// Progress receiver for executarExportacao() that keeps the steps as texts instead of showing
// them.
struct Andamento : data::AndamentoExportacao
{
    QStringList passos;
    void passo(const QString& texto, qint64 n, qint64 m) override { passos << data::textoPasso(texto, n, m); }
};

// The lines of a document, indented by two blanks a level, ended by CR LF, in Latin-1.
QByteArray documento(const QStringList& linhas)
{
    // The line end follows the last line too, so an expected file ends in CR LF after its closing
    // tag. toLatin1() turns a letter such as Ã into one byte, where UTF-8 would give two and fail
    // the byte comparison.
    QByteArray b;
    for (const QString& l : linhas)
        b += l.toLatin1() + "\r\n";
    return b;
}

// The head that both files share; they differ in tipoRemessa, "2" for the payroll and "1" for the
// staff. It leaves remessa open, so the caller has to append the closing tag.
QStringList cabecalho(const QString& tipo)
{
    // The key is unit, year, month and day, hour and minute, and sequence: 0123, 28 February 2015
    // at 14:05 and 12345 give 0123.2015.0228.1405.12345 in the shape of the parts, with the exact
    // text fixed below. Its date comes from the clock in parametros(), while dataCriacao is a
    // parameter of its own.
    return {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>"),
        QStringLiteral("<remessa>"),
        QStringLiteral("  <chave>0123.2015.0228.1409.12345</chave>"),
        QStringLiteral("  <tipoRemessa>%1</tipoRemessa>").arg(tipo),
        QStringLiteral("  <ano>2024</ano>"),
        QStringLiteral("  <mes>05</mes>"),
        QStringLiteral("  <retificacao>S</retificacao>"),
        QStringLiteral("  <dataCriacao>2024-06-15</dataCriacao>"),
        QStringLiteral("  <sistemaGerador>Sistema Gerador</sistemaGerador>"),
        QStringLiteral("  <responsavelGeral>"),
        QStringLiteral("    <cpf>12345678909</cpf>"),
        QStringLiteral("    <nome>GERAL &amp; CIA</nome>"),
        QStringLiteral("    <email>G@X.BR</email>"),
        QStringLiteral("    <telefone>84-3333-4444</telefone>"),
        QStringLiteral("  </responsavelGeral>"),
        QStringLiteral("  <responsavelEnvio>"),
        QStringLiteral("    <cpf>98765432100</cpf>"),
        QStringLiteral("    <nome>ENVIO</nome>"),
        QStringLiteral("    <email>E@X.BR</email>"),
        QStringLiteral("    <telefone>84-5555-6666</telefone>"),
        QStringLiteral("  </responsavelEnvio>"),
    };
}

// Gives each test its own database, output folder and message list. A test fills the tables
// through the shared transaction, commits, and then calls rodar(parametros()); the results are
// read from the files under root and, for the sequence, through a second connection.
class SiaiRN : public ::testing::Test
{
protected:
    // The order of these members matters, because they are destroyed in reverse: the transaction
    // goes before the connection, and the connection before the database it is attached to.
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir root;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;
    // One entry for each time the export hands over its findings, so a test can tell how often
    // that happened as well as what was found.
    std::vector<data::ErrosExportacao> mostrados;

    // The transaction can start only on an open connection. env keeps a pointer to mensagens,
    // which is declared before it and so outlives it.
    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        env.root = root.path();
        env.mensagens = &mensagens;
    }

    // Builds a new context on each call, but over the same transaction and environment, so the
    // export sees what the test has written.
    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }

    // Reads the stored configuration anew on each call. A test that calls it after a run therefore
    // gets the raised sequence, and one that keeps the returned object repeats the old one.
    rn::Parametros parametros()
    {
        const rn::Configuracao cfg = rn::lerConfiguracao(ctx());
        rn::Parametros p;
        p.ano = QStringLiteral("2024");
        p.mes = QStringLiteral("05");
        p.unidade = cfg.unidade;
        p.seq = rn::seqTexto(cfg.seq);
        p.retificacao = true;
        p.dataCriacao = QDate(2024, 6, 15);
        p.geral = cfg.geral;
        // Replaces the stored name by one with an ampersand, so that the expected header can show
        // it escaped as &amp;.
        p.geral.nome = QStringLiteral("GERAL & CIA");
        p.envio = cfg.envio;
        p.pasta = rn::pastaSaida(root.path(), cfg.unidade);
        p.codigoConfig = cfg.codigo;
        // A fixed clock makes the key in the header predictable. It is set to another year than
        // the competence and dataCriacao, so a mix-up of the dates would show.
        p.agora = [] { return QDateTime(QDate(2015, 2, 28), QTime(14, 5, 9)); };
        return p;
    }

    // Runs the export from start to end as a test sees it. renomear stands in for the step that
    // gives the files their final names; a test passes one to make that step fail.
    data::SaidaExportacao rodar(const rn::Parametros& p, textfile::Output::Rename renomear = {})
    {
        // The findings arrive by reference and are copied into mostrados, so they can be examined
        // after the run has ended.
        data::ExportacaoTribunal e =
            rn::exportacao(ctx(), p, [this](const data::ErrosExportacao& erros) { mostrados.push_back(erros); });
        e.renomear = std::move(renomear);
        Andamento a;
        return data::executarExportacao(tx, e, a, &mensagens);
    }

    // Reads the sequence through a connection of its own, which sees committed data only. A value
    // that the export had written but not committed would look right in the test's transaction and
    // be missed there.
    qint64 seqGravada()
    {
        db::Attachment outra = db::Attachment::attach([&] {
            db::ConnectParams p;
            p.database = tdb.mainPath();
            return p;
        }());
        db::Transaction t(outra);
        const qint64 v = db::scalar(t, QStringLiteral("select SEQ_SIAI from PARAMS_SYSTEM")).toInt();
        // Nothing was changed, so the transaction is simply rolled back; it has to end before its
        // connection is detached.
        t.rollback();
        outra.detach();
        return v;
    }

    // The unit 0123 is part of the path, so this fits the runs with the unit that estrutura()
    // stores, not one with a blank unit.
    QString arquivo(const QString& nome) { return root.filePath(QStringLiteral("SIAIRN/0123/") + nome); }
};

TEST_F(SiaiRN, BothFilesAsWrittenByHand)
{
    // One run on the full entity; both files are then compared with hand-written lines, parsed as
    // XML, and the stored sequence is checked.
    siaitest::entidade(tx);
    // Commits the rows but keeps the transaction open, so the export can go on with the same one.
    tx.commitRetaining();
    const data::SaidaExportacao s = rodar(parametros());
    // An assertion that stops the test, since the comparisons below make no sense without files.
    // The failure text is printed to tell why the run did not succeed.
    ASSERT_EQ(s.resultado, ResultadoExportacao::Gerada) << s.falha.toStdString();
    EXPECT_EQ(mensagens.textos.last(), rn::kSucesso);

    // N and D give one payroll each, C and O one together ("2"); A and F rows none. The
    // payslips are numbered across the payrolls; event 1 (credit) and 2 (debit) share type 101.
    QStringList folha = cabecalho(QStringLiteral("2"));
    // The amounts follow from entidade(). The pensioner's 800.00 and 200.00 are the same event and
    // become one item of 1000.00, while the servant's 1500.00 and 135.80 stay two items although
    // both have code 101. The debit is written without a sign. The 300.00 and 50.00 of the rows A
    // and F appear nowhere.
    folha << QStringLiteral("  <folhaPagamento tipoFolha=\"1\" mes=\"05\" ano=\"2024\">")
          << QStringLiteral("    <unidadeGestora>0123</unidadeGestora>")
          << QStringLiteral("    <fonteRecurso>TESOURO</fonteRecurso>")
          << QStringLiteral("    <contracheques>")
          << QStringLiteral("      <contracheque cpf=\"12345678909\" matricula=\"0000001\" nome=\"JOÃO SERVIDOR\" sequencia=\"1\">")
          << QStringLiteral("        <item codigo=\"101\" valor=\"1500.00\"/>")
          << QStringLiteral("        <item codigo=\"101\" valor=\"135.80\"/>")
          << QStringLiteral("        <item codigo=\"102\" valor=\"100.00\"/>")
          << QStringLiteral("      </contracheque>")
          << QStringLiteral("    </contracheques>")
          << QStringLiteral("  </folhaPagamento>")
          << QStringLiteral("  <folhaPagamento tipoFolha=\"2\" mes=\"05\" ano=\"2024\">")
          << QStringLiteral("    <unidadeGestora>0123</unidadeGestora>")
          // The sources of type C only: FUNDEB pays only the O row.
          << QStringLiteral("    <fonteRecurso>TESOURO</fonteRecurso>")
          << QStringLiteral("    <contracheques>")
          << QStringLiteral("      <contracheque cpf=\"98765432100\" matricula=\"0000002\" nome=\"JOÃO PENSIONISTA\" sequencia=\"2\">")
          << QStringLiteral("        <item codigo=\"101\" valor=\"1000.00\"/>")
          << QStringLiteral("      </contracheque>")
          << QStringLiteral("    </contracheques>")
          << QStringLiteral("  </folhaPagamento>")
          << QStringLiteral("  <folhaPagamento tipoFolha=\"3\" mes=\"05\" ano=\"2024\">")
          << QStringLiteral("    <unidadeGestora>0123</unidadeGestora>")
          << QStringLiteral("    <fonteRecurso>TESOURO</fonteRecurso>")
          << QStringLiteral("    <contracheques>")
          << QStringLiteral("      <contracheque cpf=\"12345678909\" matricula=\"0000001\" nome=\"JOÃO SERVIDOR\" sequencia=\"3\">")
          << QStringLiteral("        <item codigo=\"101\" valor=\"750.00\"/>")
          << QStringLiteral("      </contracheque>")
          << QStringLiteral("    </contracheques>")
          << QStringLiteral("  </folhaPagamento>")
          << QStringLiteral("</remessa>");
    // Compared as text first, because a failure then prints readable lines; the byte comparison
    // after it is the actual requirement.
    EXPECT_EQ(QString::fromLatin1(ler(arquivo(rn::kArquivoFolha))).toStdString(),
              QString::fromLatin1(documento(folha)).toStdString());
    EXPECT_EQ(ler(arquivo(rn::kArquivoFolha)), documento(folha));

    // The active pension bond is under both lists; a servant's texts folded, a pensioner's as stored.
    const QStringList pensionistaServidor = {
        QStringLiteral("      <servidor>"),
        QStringLiteral("        <dadosPessoais>"),
        QStringLiteral("          <nome>JOAO PENSIONISTA</nome>"),
        QStringLiteral("          <dataNascimento>1950-03-04</dataNascimento>"),
        QStringLiteral("          <escolaridade>99</escolaridade>"),
        QStringLiteral("          <nomePai>JOSE</nomePai>"),
        QStringLiteral("          <nomeMae>ANA</nomeMae>"),
        QStringLiteral("          <estadoCivil>55</estadoCivil>"),
        QStringLiteral("          <sexo>M</sexo>"),
        QStringLiteral("          <pne>N</pne>"),
        QStringLiteral("          <cpf>98765432100</cpf>"),
        QStringLiteral("          <identidade>000001234-SSP-RN</identidade>"),
        QStringLiteral("          <banco>104</banco>"),
        QStringLiteral("          <agencia>1234</agencia>"),
        QStringLiteral("          <conta>98765</conta>"),
        QStringLiteral("        </dadosPessoais>"),
        QStringLiteral("        <matricula>0000002</matricula>"),
        QStringLiteral("        <cargo>AUXILIAR ADMINISTRATIVO</cargo>"),
        QStringLiteral("        <lotacao>PROTOCOLO</lotacao>"),
        QStringLiteral("        <dedicacaoExclusiva>N</dedicacaoExclusiva>"),
        QStringLiteral("        <dataAdmissao>2023-02-01</dataAdmissao>"),
        QStringLiteral("        <dataDesligamento>2024-12-31</dataDesligamento>"),
        QStringLiteral("        <cargaHoraria>30</cargaHoraria>"),
        QStringLiteral("        <regimeJuridico>11</regimeJuridico>"),
        QStringLiteral("        <formaIngresso>21</formaIngresso>"),
        QStringLiteral("        <situacaoFuncional>32</situacaoFuncional>"),
        QStringLiteral("        <tipoVinculo>71</tipoVinculo>"),
        QStringLiteral("        <vinculos>"),
        QStringLiteral("          <vinculo codigo=\"71\" dataInicio=\"2023-02-01\"/>"),
        QStringLiteral("        </vinculos>"),
        QStringLiteral("      </servidor>"),
    };
    // Each value can be traced to kServidor: schooling "07" gives 42, marital status "C" gives 50,
    // the RG loses its dots and dash, and the voter title is filled with zeros to twelve digits.
    // The father and the dismissal date are null, so nomePai and dataDesligamento are absent
    // rather than empty.
    const QStringList servidor = {
        QStringLiteral("      <servidor>"),
        QStringLiteral("        <dadosPessoais>"),
        QStringLiteral("          <nome>JOAO SERVIDOR</nome>"),
        QStringLiteral("          <dataNascimento>1980-01-31</dataNascimento>"),
        QStringLiteral("          <escolaridade>42</escolaridade>"),
        QStringLiteral("          <nomeMae>MARIA DA CONCEICAO</nomeMae>"),
        QStringLiteral("          <estadoCivil>50</estadoCivil>"),
        QStringLiteral("          <sexo>M</sexo>"),
        QStringLiteral("          <pne>N</pne>"),
        QStringLiteral("          <cpf>12345678909</cpf>"),
        QStringLiteral("          <identidade>123456789-SSP-RN</identidade>"),
        QStringLiteral("          <tituloEleitor>000123456789</tituloEleitor>"),
        QStringLiteral("          <pisPasep>12345678900</pisPasep>"),
        QStringLiteral("          <banco>001</banco>"),
        QStringLiteral("          <agencia>1234</agencia>"),
        QStringLiteral("          <conta>98765</conta>"),
        QStringLiteral("        </dadosPessoais>"),
        QStringLiteral("        <matricula>0000001</matricula>"),
        QStringLiteral("        <cargo>AUXILIAR ADMINISTRATIVO</cargo>"),
        QStringLiteral("        <lotacao>PESSOAL</lotacao>"),
        QStringLiteral("        <dedicacaoExclusiva>N</dedicacaoExclusiva>"),
        QStringLiteral("        <dataAdmissao>2020-01-01</dataAdmissao>"),
        QStringLiteral("        <cargaHoraria>40</cargaHoraria>"),
        QStringLiteral("        <regimeJuridico>10</regimeJuridico>"),
        QStringLiteral("        <formaIngresso>20</formaIngresso>"),
        QStringLiteral("        <situacaoFuncional>30</situacaoFuncional>"),
        QStringLiteral("        <tipoVinculo>70</tipoVinculo>"),
        QStringLiteral("        <vinculos>"),
        QStringLiteral("          <vinculo codigo=\"70\" dataInicio=\"2020-01-01\"/>"),
        QStringLiteral("        </vinculos>"),
        QStringLiteral("      </servidor>"),
    };
    // The same person as in the servant list under other rules: accents stay, and schooling "00"
    // gives an empty element instead of 99. The block instituidorPensao is filled from the bond
    // that instituidor names, "0000001", so it shows the servant's CPF, name and post.
    const QStringList pensionista = {
        QStringLiteral("      <pensionista>"),
        QStringLiteral("        <dadosPessoais>"),
        QStringLiteral("          <nome>JOÃO PENSIONISTA</nome>"),
        QStringLiteral("          <dataNascimento>1950-03-04</dataNascimento>"),
        QStringLiteral("          <escolaridade/>"),
        QStringLiteral("          <nomePai>JOSÉ</nomePai>"),
        QStringLiteral("          <nomeMae>ANA</nomeMae>"),
        QStringLiteral("          <estadoCivil>55</estadoCivil>"),
        QStringLiteral("          <sexo>M</sexo>"),
        QStringLiteral("          <pne>N</pne>"),
        QStringLiteral("          <cpf>98765432100</cpf>"),
        QStringLiteral("          <identidade>000001234-SSP-RN</identidade>"),
        QStringLiteral("          <banco>104</banco>"),
        QStringLiteral("          <agencia>1234</agencia>"),
        QStringLiteral("          <conta>98765</conta>"),
        QStringLiteral("        </dadosPessoais>"),
        QStringLiteral("        <matricula>0000002</matricula>"),
        QStringLiteral("        <dataInicioPensao>2023-02-01</dataInicioPensao>"),
        QStringLiteral("        <tipoPensao>1</tipoPensao>"),
        QStringLiteral("        <instituidorPensao>"),
        QStringLiteral("          <cpf>12345678909</cpf>"),
        QStringLiteral("          <nome>JOÃO SERVIDOR</nome>"),
        QStringLiteral("          <matricula>0000001</matricula>"),
        QStringLiteral("          <cargo>AUXILIAR ADMINISTRATIVO</cargo>"),
        QStringLiteral("          <unidadeLotacao>1</unidadeLotacao>"),
        QStringLiteral("        </instituidorPensao>"),
        QStringLiteral("      </pensionista>"),
    };
    // The pensioner stands before the servant because the list goes by name, and P comes before S.
    QStringList quadro = cabecalho(QStringLiteral("1"));
    quadro << QStringLiteral("  <quadroFuncional>") << QStringLiteral("    <unidadeGestora>0123</unidadeGestora>")
           << QStringLiteral("    <servidores>") << pensionistaServidor << servidor << QStringLiteral("    </servidores>")
           << QStringLiteral("    <pensionistas>") << pensionista << QStringLiteral("    </pensionistas>")
           << QStringLiteral("  </quadroFuncional>") << QStringLiteral("</remessa>");
    // Text first and bytes second, as for the payroll file.
    EXPECT_EQ(QString::fromLatin1(ler(arquivo(rn::kArquivoQuadro))).toStdString(),
              QString::fromLatin1(documento(quadro)).toStdString());
    EXPECT_EQ(ler(arquivo(rn::kArquivoQuadro)), documento(quadro));

    // Both read back as well-formed XML in Latin-1.
    for (const QString& nome : {rn::kArquivoFolha, rn::kArquivoQuadro}) {
        // The reader gets the raw bytes and decodes them by the encoding that the file declares.
        // The accented name can be found again only if declaration and bytes agree.
        QXmlStreamReader r(ler(arquivo(nome)));
        QStringList nomes;
        QString codificacao;
        // Starts as false, so a file without the standalone declaration fails the check below.
        bool avulso = false;
        // The two files keep names in different places: the staff file as element text, the
        // payroll file as the attribute nome. Both branches feed one list, so the same check
        // serves both files; element text is kept only if it contains Ã.
        while (!r.atEnd())
            if (const auto t = r.readNext(); t == QXmlStreamReader::StartDocument) {
                codificacao = r.documentEncoding().toString();
                avulso = r.isStandaloneDocument();
            } else if (t == QXmlStreamReader::Characters && r.text().contains(u'Ã'))
                nomes << r.text().toString();
            else if (r.isStartElement() && r.attributes().hasAttribute(QStringLiteral("nome")))
                nomes << r.attributes().value(QStringLiteral("nome")).toString();
        // Has to come after the loop, since atEnd() is also true once the reader has stopped at an
        // error.
        EXPECT_FALSE(r.hasError()) << nome.toStdString() << ": " << r.errorString().toStdString();
        EXPECT_EQ(codificacao, QStringLiteral("ISO-8859-1"));
        EXPECT_TRUE(avulso);
        EXPECT_TRUE(nomes.contains(QStringLiteral("JOÃO PENSIONISTA"))) << nome.toStdString();
    }
    // The run used 12345, so the next number is stored.
    EXPECT_EQ(seqGravada(), 12346);
}

// A servant paid under several bond types: one set of bond elements per registered type, in
// the order of their codes, types with the same codes once, an unregistered type none.
TEST_F(SiaiRN, BondTypesOfAServantInTheirCodesOrder)
{
    // Starts from the normal entity and spreads the servant's pay rows over several bond types.
    siaitest::entidade(tx);
    // Type 3 has codes of its own, while type 4 repeats those of type 1, 20, 30, 0, 70 and '10 ',
    // under another name. The two must therefore come out as one set.
    for (const char* tipo : {"(3, 'CONTRATADO', '1', 'S', '10', 'S', 1, 'N', '2', 1, '22', '33', '0', '60', '12')",
                             "(4, 'EFETIVO 2', '1', 'S', '10', 'S', 1, 'N', '2', 1, '20', '30', '0', '70', '10 ')"})
        exec(tx, QStringLiteral("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, "
                                "LICITACAO, REG_PREV, VINCULO_DIRF, TIPO_FORMA_INGRESSO_SIAI, TIPO_SITUACAO_FUNCIONAL_SIAI, "
                                "TIPO_PENSAO_SIAI, TIPO_VINCULO_SIAI, TIPO_REGIME_JURIDICO_SIAI) values ")
                     + QString::fromLatin1(tipo));
    // The servant's rows by type as they are stored: 1, 4 (the codes of 1), 3, 99 (unregistered), 3.
    exec(tx, "update FOLHA set VINCULO = 4 where MATRICULA = '0000001' and CD_PROVENTO = 2");
    // Only the pay rows change; the bond itself stays of type 1. That codes 60 and 12 still reach
    // the file shows that the sets are taken from the rows.
    exec(tx, "update FOLHA set VINCULO = 3 where MATRICULA = '0000001' and CD_PROVENTO = 3");
    // No bond type 99 is inserted, so this row has no codes to contribute.
    exec(tx, "update FOLHA set VINCULO = 99 where MATRICULA = '0000001' and TIPOFOLHA = 'D'");
    exec(tx, "update FOLHA set VINCULO = 3 where MATRICULA = '0000001' and TIPOFOLHA = 'A'");
    tx.commitRetaining();
    ASSERT_EQ(rodar(parametros()).resultado, ResultadoExportacao::Gerada);
    const QString quadro = QString::fromLatin1(ler(arquivo(rn::kArquivoQuadro)));
    // The name without accents occurs in the servant list only; the pension block names the same
    // person with accents. The search therefore cannot land in the wrong section.
    const qsizetype inicio = quadro.indexOf(QStringLiteral("<nome>JOAO SERVIDOR</nome>"));
    // indexOf() gives -1 when the name is missing, and cutting from there would compare unrelated
    // lines.
    ASSERT_GE(inicio, 0);
    const QString servidor = quadro.mid(inicio, quadro.indexOf(QStringLiteral("</servidor>"), inicio) - inicio);
    QStringList vinculos;
    // Splitting at the line feed leaves the carriage return, which trimmed() removes with the
    // indentation. The blank in "<vinculo " keeps the enclosing vinculos element out, and
    // regimeJuridico marks where a set begins.
    for (const QString& l : servidor.split(u'\n'))
        if (l.contains(QStringLiteral("<vinculo ")) || l.contains(QStringLiteral("<regimeJuridico>")))
            vinculos << l.trimmed();
    // Type 3 comes first because its bond code 60 is below 70, although its other codes 22, 33 and
    // 12 are the larger ones and its row was stored later. Types 1 and 4 give the single second
    // set, and 99 gives none.
    EXPECT_EQ(vinculos, (QStringList{QStringLiteral("<regimeJuridico>12</regimeJuridico>"),
                                     QStringLiteral("<vinculo codigo=\"60\" dataInicio=\"2020-01-01\"/>"),
                                     QStringLiteral("<regimeJuridico>10</regimeJuridico>"),
                                     QStringLiteral("<vinculo codigo=\"70\" dataInicio=\"2020-01-01\"/>")}));
}

// Bonds by name and then registration, as the database compares names (trailing blanks do not
// count), whatever order the persons were stored in: persons of one name come by registration.
TEST_F(SiaiRN, NamesAlikeByRegistration)
{
    siaitest::entidade(tx);
    // Stored from the highest code to the lowest, so the insertion order cannot pass for the right
    // one. Code 4 has a trailing blank: a plain text comparison would put it after 5 and give 3,
    // 5, 4 instead of 3, 4, 5.
    for (const auto& [codigo, nome] : std::vector<std::pair<int, const char*>>{
             {6, "ANAB"}, {5, "ANA"}, {4, "ANA "}, {3, "ANA"}}) {
        // The copies keep the servant's CPF, so these persons differ in name and registration
        // only, and the export must not merge them by CPF.
        siaitest::PessoaSiai p = siaitest::kServidor;
        p.codigo = codigo;
        p.nome = nome;
        siaitest::pessoa(tx, p);
        // A normal pay row puts the person into the first payroll as well as the staff list.
        siaitest::linha(tx, codigo, 1, "100.00", "N", 1);
    }
    tx.commitRetaining();
    ASSERT_EQ(rodar(parametros()).resultado, ResultadoExportacao::Gerada);
    // Collects the first captured group of each match, in the order of the document, so that order
    // is what the comparisons test.
    auto matriculas = [](const QString& texto, const QString& padrao) {
        QStringList m;
        for (const QRegularExpressionMatch& r : QRegularExpression(padrao).globalMatch(texto))
            m << r.captured(1);
        return m;
    };
    const QString folha = QString::fromLatin1(ler(arquivo(rn::kArquivoFolha)));
    // The first five are the normal payroll, ending with the servant; then comes the pensioner's
    // payroll, and last the servant's again for row D.
    EXPECT_EQ(matriculas(folha, QStringLiteral("<contracheque [^>]*matricula=\"(\\d+)\"")),
              (QStringList{"0000003", "0000004", "0000005", "0000006", "0000001", "0000002", "0000001"}));
    const QString quadro = QString::fromLatin1(ler(arquivo(rn::kArquivoQuadro)));
    const qsizetype inicio = quadro.indexOf(QStringLiteral("<servidores>"));
    // Cut down to the servant list, because the pensioner list has matricula elements too,
    // including the one of the instituting bond.
    const QString servidores = quadro.mid(inicio, quadro.indexOf(QStringLiteral("</servidores>")) - inicio);
    // The four new persons come before the two of the entity, since ANA and ANAB sort before JOÃO.
    // The pensioner is listed here as well, before the servant.
    EXPECT_EQ(matriculas(servidores, QStringLiteral("<matricula>(\\d+)</matricula>")),
              (QStringList{"0000003", "0000004", "0000005", "0000006", "0000002", "0000001"}));
}

TEST_F(SiaiRN, SequenceStoredWithTheRunBeforeItsFiles)
{
    // The steps below build on each other: a run that fails late, a good one, one with a bad
    // number and two with the same number. The expected sequence goes from 12345 to 12348 along
    // them.
    siaitest::entidade(tx);
    tx.commitRetaining();
    // A failure while the second file is put in place: neither file; the sequence was stored with
    // the run before the files took their names, and the failure says the history has the run
    // without its files.
    const data::SaidaExportacao falha = rodar(parametros(), [](const QString& de, const QString& para, QString* erro) {
        // Fails for the staff file alone and reports through the error pointer; other names go
        // through the real rename. The payroll file must be absent afterwards even though its own
        // rename was not blocked.
        if (para.endsWith(rn::kArquivoQuadro)) {
            *erro = QStringLiteral("disco cheio");
            return false;
        }
        return QFile::rename(de, para);
    });
    EXPECT_EQ(falha.resultado, ResultadoExportacao::Falhou);
    EXPECT_TRUE(falha.falha.contains(QStringLiteral("sem este arquivo"))) << falha.falha.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo(rn::kArquivoFolha)));
    EXPECT_FALSE(QFile::exists(arquivo(rn::kArquivoQuadro)));
    // The failed run has used up its number: 12345 is not given out again.
    EXPECT_EQ(seqGravada(), 12346);
    // The next run says the history names files that are not there.
    {
        // parametros() reads the sequence again and gets 12346, so this run stores 12347. The two
        // warnings match the two files that the failed run left out.
        const data::SaidaExportacao de_novo = rodar(parametros());
        ASSERT_EQ(de_novo.resultado, ResultadoExportacao::Gerada);
        EXPECT_EQ(de_novo.avisos.size(), 2);
        EXPECT_EQ(seqGravada(), 12347);
    }

    // A "Seq" that is no whole number: a message, nothing written or stored.
    rn::Parametros p = parametros();
    // Set after parametros(), as if typed in by hand, since the stored number could not hold a
    // letter.
    p.seq = QStringLiteral("12A");
    // Emptied so that the message examined below is sure to come from this run.
    mensagens.textos.clear();
    EXPECT_EQ(rodar(p).resultado, ResultadoExportacao::Falhou);
    // last() must not be called on an empty list, so the test stops here if no message came.
    ASSERT_FALSE(mensagens.textos.isEmpty());
    EXPECT_TRUE(mensagens.textos.last().contains(QStringLiteral("número inteiro"))) << mensagens.textos.last().toStdString();
    EXPECT_EQ(seqGravada(), 12347); // unchanged

    // Two runs with the same "Seq" store the same next value.
    const rn::Parametros mesmo = parametros();
    // The same object serves both runs, so both start from 12347 and store 12348. The new value is
    // the number used plus one, not the stored value plus one, which would have given 12349.
    ASSERT_EQ(rodar(mesmo).resultado, ResultadoExportacao::Gerada);
    ASSERT_EQ(rodar(mesmo).resultado, ResultadoExportacao::Gerada);
    EXPECT_EQ(seqGravada(), 12348);
}

TEST_F(SiaiRN, ChecksFindEveryFaultAndWriteNothing)
{
    // Uses the structure alone and adds two persons made for this test, so that the findings can
    // be listed completely.
    siaitest::estrutura(tx);
    // This bond is inactive and has no pay rows, so no finding may name 0000003. It still has to
    // exist, because the faulty pension below is instituted by it.
    siaitest::PessoaSiai fora = siaitest::kServidor;
    fora.codigo = 3;
    fora.cpf = "11111111111";
    fora.ativo = "N";
    siaitest::pessoa(tx, fora);
    // Each change below is meant for one finding of its own, so a check that is left out shows as
    // one missing line.
    siaitest::PessoaSiai ruim = siaitest::kPensionista;
    ruim.instituidor = "0000003";
    ruim.inclusao = nullptr; // an instituting bond without the pension's start
    ruim.horas = 45;
    // Number and type are changed together: the pensioner's own type "3" without a number raises
    // nothing in a normal run.
    ruim.pis = "123";
    ruim.tipoPis = "2";
    // The servant's number with its last two digits changed from 09 to 00, so the length is right
    // and the check digits are not.
    ruim.cpf = "12345678900";
    ruim.grau = " ";
    siaitest::pessoa(tx, ruim);
    // A blank and an empty text must both count as not filled in.
    exec(tx, "update VINCULOS_FUNCIONARIO set BANCO = ' ', AGENCIA = '', CONTA = ' ' where MATRICULA = '0000002'");
    exec(tx, "update FUNCIONARIO set SEXO = 'X' where MATRICULA = 2");
    // Paid in the competence, though inactive; an inactive bond without rows is not tested.
    exec(tx, "update VINCULOS_FUNCIONARIO set ATIVO = 'N' where MATRICULA = '0000002'");
    // Being paid brings the inactive bond under the checks, and it also makes event 1 a paid
    // event, whose court type is removed next.
    siaitest::linha(tx, 2, 1, "800.00", "C", 2);
    // An event paid without a court type, a bond type without its codes, no unit.
    exec(tx, "delete from EVENTOS_SIAI_RN where CD_PROVENTOS = 1");
    // One code is blank and the other null, and both must be reported. The only row paid here is
    // of type 2, so type 1 is checked without being in use in the competence.
    exec(tx, "update VINCULOS set TIPO_VINCULO_SIAI = ' ', TIPO_PENSAO_SIAI = null where CODIGO = 1");
    exec(tx, "update PARAMS_SYSTEM set COD_UG_SIAI = '  '");
    tx.commitRetaining();

    // Read only now, after the changes, so that the blank unit reaches the parameters.
    rn::Parametros p = parametros();
    // A blank unit adds no folder of its own to the path.
    EXPECT_EQ(p.pasta, root.filePath(QStringLiteral("SIAIRN/")));
    const data::SaidaExportacao s = rodar(p);
    ASSERT_EQ(s.resultado, ResultadoExportacao::ComErros);
    // The findings of the four checks are handed over in one call, not one call for each check.
    ASSERT_EQ(mostrados.size(), 1u);
    QStringList achados;
    // The five fields are joined into one line, so a wrong type, key or text shows in the
    // comparison just as a missing finding does.
    for (const data::ErroExportacao& e : s.erros.linhas())
        achados << e.tipo + u'|' + e.tipoDesc + u'|' + e.chave + u'|' + e.descChave + u'|' + e.mensagem;
    // The order counts too: persons, bond types, events and then the unit. Texts are compared
    // exactly, including the blank after "45 h" and the two blanks of the stored unit, which
    // appear as its description.
    const QStringList esperados = {
        QStringLiteral("ERRO_FUNCIONARIO|Erros nos Funcionários :|0000002|JOÃO PENSIONISTA|Preencha a data do Instituidor da Pensão. Favor preenchê-lo."),
        QStringLiteral("ERRO_FUNCIONARIO|Erros nos Funcionários :|0000002|JOÃO PENSIONISTA|Carga Horária inválida 45 h "),
        QStringLiteral("ERRO_FUNCIONARIO|Erros nos Funcionários :|0000002|JOÃO PENSIONISTA|Campo do Pis/pasep Inválido."),
        QStringLiteral("ERRO_FUNCIONARIO|Erros nos Funcionários :|0000002|JOÃO PENSIONISTA|Valor do campo Sexo inválido."),
        QStringLiteral("ERRO_FUNCIONARIO|Erros nos Funcionários :|0000002|JOÃO PENSIONISTA|CPF Inválido."),
        QStringLiteral("ERRO_FUNCIONARIO|Erros nos Funcionários :|0000002|JOÃO PENSIONISTA|Preencha o campo Grau De Instrução."),
        QStringLiteral("ERRO_FUNCIONARIO|Erros nos Funcionários :|0000002|JOÃO PENSIONISTA|Preencha o campo Banco."),
        QStringLiteral("ERRO_FUNCIONARIO|Erros nos Funcionários :|0000002|JOÃO PENSIONISTA|Preencha o campo Agência."),
        QStringLiteral("ERRO_FUNCIONARIO|Erros nos Funcionários :|0000002|JOÃO PENSIONISTA|Preencha o campo Conta."),
        QStringLiteral("ERRO_VINCULO|Erros nos Vínculos :|1|ESTATUTARIO|Preencha o campo Pensão do vínculo do SIAI."),
        QStringLiteral("ERRO_VINCULO|Erros nos Vínculos :|1|ESTATUTARIO|Preencha o campo Tipo do vínculo do SIAI."),
        QStringLiteral("ERRO_PROVENTO|Erros nos Eventos :|1|EVENTO 1|Preencha o campo Tipo Eventos no SIAI ."),
        QStringLiteral("ERRO_UG|Erros Unidade Gestora :|1|  |Preencha a Unidade Gestora SIAI no Cadastro de COnfigurações."),
    };
    // Joined into one text, so that a failure shows the lines that differ.
    EXPECT_EQ(achados.join(u'\n').toStdString(), esperados.join(u'\n').toStdString());
    // With a blank unit the files would lie directly in this folder, so this is the place to look
    // for leftovers. The sequence must still be 12345, since no number was used.
    EXPECT_TRUE(QDir(root.filePath(QStringLiteral("SIAIRN"))).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(seqGravada(), 12345);
    // A second run shows the same findings once.
    EXPECT_EQ(rodar(p).erros.tamanho(), s.erros.tamanho());
}

TEST(SiaiRNValores, RulesOfTheFields)
{
    // Filled up to four digits but never cut: 7 gives 0007 and 12345 stays whole. A missing number
    // counts as zero.
    EXPECT_EQ(rn::seqTexto(7), "0007");
    EXPECT_EQ(rn::seqTexto(12345), "12345");
    EXPECT_EQ(rn::seqTexto(std::nullopt), "0000");
    // The seconds do not enter the key: 14:05:09 counts as 14:05 and is written in the form
    // expected here.
    EXPECT_EQ(rn::chaveRemessa(QStringLiteral("0123"), QDateTime(QDate(2015, 2, 28), QTime(14, 5, 9)), QStringLiteral("0007")),
              "0123.2015.0228.1409.0007");
    // Two decimals after a point and no thousands separator: 1234.5 becomes 1234.50, and an amount
    // without a value set becomes 0.00.
    EXPECT_EQ(rn::valorSiai(sys::Currency::fromUnits(1500)), "1500.00");
    EXPECT_EQ(rn::valorSiai(*sys::Currency::parse(QStringLiteral("1234.5"))), "1234.50");
    EXPECT_EQ(rn::valorSiai(sys::Currency()), "0.00");
    // One case for identidade(): the three stored parts, the list it is written for, and the
    // result.
    struct Id
    {
        const char *rg, *orgao, *uf;
        bool servidor;
        const char* esperado;
    };
    // The number keeps its digits and takes nine places: 1234 is filled to 000001234, and
    // 1234567890123 is cut to its first nine. For a servant the issuer loses dots and accents, for
    // a pensioner S.S.P stays. Without a digit in the number or without a state the whole result
    // is empty.
    for (const Id& c : {Id{"12.345.678-9", "SSP", "RN", true, "123456789-SSP-RN"}, Id{"1234", "SSP", "RN", true, "000001234-SSP-RN"},
                        Id{"1234567890123", "S.S.P", "RN", true, "123456789-SSP-RN"},
                        Id{"1234", "S.S.P", "RN", false, "000001234-S.S.P-RN"}, Id{"--", "SSP", "RN", true, ""},
                        Id{"1234", "Polícia Civil", "RN", true, "000001234-POLICIA CIVIL-RN"},
                        Id{"1234", "SSP", " ", true, ""}, Id{"1234", "SSP", "", false, ""}})
        EXPECT_EQ(rn::identidade(QString::fromLatin1(c.rg), QString::fromUtf8(c.orgao), QString::fromLatin1(c.uf), c.servidor),
                  QString::fromLatin1(c.esperado))
            << c.rg << " " << c.orgao;
    // Both lists fill the title to twelve places, but a servant's keeps its digits only. "
    // 1234.5678 " therefore gives 000012345678 for a servant and, with the point kept as a
    // character, 0001234.5678 for a pensioner. A lone dash gives an empty text, not twelve zeros.
    EXPECT_EQ(rn::tituloEleitor(QStringLiteral("123456789"), true), "000123456789");
    EXPECT_EQ(rn::tituloEleitor(QStringLiteral(" 1234.5678 "), true), "000012345678");
    EXPECT_EQ(rn::tituloEleitor(QStringLiteral(" 1234.5678 "), false), "0001234.5678");
    EXPECT_EQ(rn::tituloEleitor(QStringLiteral(" - "), false), "");
    // The lists differ on "00", which is 99 for a servant and empty for a pensioner. The code is
    // matched with its leading zero: "07" gives 42 in the staff file, but "7" is unknown and gives
    // 99.
    EXPECT_EQ(rn::escolaridadeServidor(QStringLiteral("00")), "99");
    EXPECT_EQ(rn::escolaridadePensionista(QStringLiteral("00")), "");
    EXPECT_EQ(rn::escolaridadePensionista(QStringLiteral("01")), "99");
    EXPECT_EQ(rn::escolaridadePensionista(QStringLiteral("04")), "40");
    EXPECT_EQ(rn::escolaridadePensionista(QStringLiteral("11")), "46");
    EXPECT_EQ(rn::escolaridadeServidor(QStringLiteral("7")), "99");
    EXPECT_EQ(rn::estadoCivil(QStringLiteral("C")), "50");
    EXPECT_EQ(rn::estadoCivil(QStringLiteral("V")), "55");
    // An unknown letter and a missing value fall back to the same code.
    EXPECT_EQ(rn::estadoCivil(QStringLiteral("X")), "99");
    EXPECT_EQ(rn::estadoCivil(QString()), "99");
    // An empty CPF passes, so this check alone does not tell whether one was filled in; letters
    // among the digits make it fail.
    EXPECT_TRUE(rn::cpfValido(QString()));
    EXPECT_FALSE(rn::cpfValido(QStringLiteral("123456789AB")));
    // The path ends in a slash, so a file name can be appended directly.
    EXPECT_EQ(rn::pastaSaida(QStringLiteral("/r"), QStringLiteral("0123")), "/r/SIAIRN/0123/");
}

} // namespace siai_rn_test
