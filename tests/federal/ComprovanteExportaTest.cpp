/*
 * Checks the income statement export line by line against a test database. The fixture generates
 * 20 bonds, adds payroll rows for bonds 9, 10 and 3, and commits them in a transaction that the
 * tests go on using. Each test adjusts a parameter set, runs the export into a temporary folder
 * and compares the lines read back with fixed-width lines built by the helpers. The two tests
 * differ mainly in whether an alimony event list is given, which changes both the taxable income
 * and the number of lines per bond.
 */
#include "federal/ComprovanteExporta.h"

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "platform/db/Db.h"
#include "platform/textfile/Record.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace comprovante_exporta_test {

using sys::Currency;

// Pads with spaces up to the width and also cuts longer text down to it, so a field has exactly
// that many characters.
QString f(const QString& texto, int largura)
{
    return texto.leftJustified(largura, u' ', true);
}

// The description is decoded as UTF-8 before it is padded, so an accented letter counts as one of
// the 67 characters. The digits are cents, appended as given: 200.00 is 00020000, while
// 1,000,200.00 needs nine digits, 100020000, and makes its line one character longer.
QString valor(const char* tipo, const char* descricao, const char* digitos)
{
    return QString::fromLatin1(tipo) + f(QString::fromUtf8(descricao), 67) + QString::fromLatin1(digitos);
}

// Bonds 9 and 10 of one person (CPF 10000000009): bond 9 paid 1,000,200.00 in
// March with INSS 100.00, income tax 50.00 and the alimony event 3 (200.00),
// and a final thirteenth of 500.00 in December; bond 10 paid 300.00 in March.
// Bond 3 is paid but its person has no registered municipality.
class ComprovanteExporta : public ::testing::Test
{
protected:
    // The declaration order matters: members are destroyed in reverse, so the transaction goes
    // before its attachment, and the attachment before the database files.
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir pasta;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 20;
        p.linhasDoMes = false;
        // The generated rows must exist first: the updates below change them and pagar selects
        // from them.
        entidade::gerar(tx, p);
        tx.execute("UPDATE PROVENTOS SET IR = 'S' WHERE CODIGO IN (1, 3)");
        tx.execute("UPDATE PROVENTOS SET PENSAO_ALIMENTICIA = 'S', CPROV = 'PA' WHERE CODIGO = 3");
        tx.execute("UPDATE FUNCIONARIO SET COD_IBGE = '9999999' WHERE MATRICULA = 3");
        pagar(9, "03", "N", "N", 1, "1000200", "0");
        pagar(9, "03", "N", "N", 7, "0", "100");
        pagar(9, "03", "N", "N", 8, "0", "50");
        pagar(9, "03", "N", "N", 3, "0", "200");
        pagar(9, "12", "D", "F", 14, "500", "0");
        pagar(10, "03", "N", "N", 1, "300", "0");
        pagar(3, "03", "N", "N", 1, "8000", "0");
        pagar(3, "03", "N", "N", 8, "0", "900");
        tx.commitRetaining();
    }

    // Inserts one payroll row for 2024, taking the organ, sector and other registers from the bond
    // and the CPROV from the event. Because it is an INSERT from a SELECT, an unknown bond or
    // event would add no row. The amounts must parse as currency, since the result is dereferenced
    // unchecked.
    void pagar(int vinculo, const char* mes, const char* tipoFolha, const char* tipoDecimo, int evento,
               const char* pro, const char* dsp)
    {
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                   "VL_TOTAL_DSP) SELECT CURRENT_DATE, '2024', :MES, 'T', VF.CD_FUNCIONA, VF.MATRICULA, PR.CODIGO, "
                   "PR.CPROV, 'P', '+', 'M', 1, 0, 'C', :TF, :TD, '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, "
                   "VF.FONTE, VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, :PRO, :DSP FROM VINCULOS_FUNCIONARIO VF "
                   "JOIN PROVENTOS PR ON PR.CODIGO = :E WHERE VF.MATRICULA = :MAT",
                   {{"MES", mes}, {"E", evento}, {"TF", tipoFolha}, {"TD", tipoDecimo},
                    {"PRO", *Currency::parse(QString::fromLatin1(pro))},
                    {"DSP", *Currency::parse(QString::fromLatin1(dsp))},
                    {"MAT", QString::number(vinculo).rightJustified(7, u'0')}});
    }

    federal::ParametrosComprovante parametros()
    {
        federal::ParametrosComprovante p;
        p.ano = QStringLiteral("2024");
        p.caminho = pasta.filePath(QStringLiteral("COMPREND.TXT"));
        p.responsavel = QStringLiteral("JOSE RESPONSAVEL");
        // A fixed date keeps the 01/02/2025 expected in the identification line independent of the
        // day the test runs.
        p.hoje = QDate(2025, 2, 1);
        return p;
    }

    QStringList linhas(const federal::ParametrosComprovante& p)
    {
        federal::exportaComprovanteIR(tx, p);
        QFile arq(p.caminho);
        // EXPECT is used because ASSERT macros need a function returning void.
        EXPECT_TRUE(arq.open(QIODevice::ReadOnly));
        const QByteArray bytes = arq.readAll();
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
        QStringList l = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        // The split leaves an empty element after the last line ending, and a single empty element
        // for an empty file. Dropping it gives the real lines, or an empty list.
        l.removeLast();
        return l;
    }

    // Valid only for bonds 9 and 10, because the CPF and the name are fixed to their shared
    // person. The bond number is searched with seven digits but printed with six.
    QString identificacao(int vinculo)
    {
        // The place and organ names come from the generated data, so they are read back in the
        // order in which they are printed.
        db::Query q(tx, QStringLiteral("SELECT L.NOME, O.NOME FROM VINCULOS_FUNCIONARIO VF JOIN LOTACAO L ON L.CODIGO = "
                                       "VF.LOTACAO JOIN ORGAO O ON O.CODIGO = VF.ORGAO WHERE VF.MATRICULA = :M"));
        q.bind(QStringLiteral("M"), QString::number(vinculo).rightJustified(7, u'0'));
        q.execute();
        EXPECT_TRUE(q.next());
        return QStringLiteral("0110000000009") + QString::number(vinculo).rightJustified(6, u'0')
               + f(QStringLiteral("SERVIDOR 000009"), 35) + f(QStringLiteral("RUA A,10"), 50)
               + f(QStringLiteral("CENTRO"), 20) + f(QStringLiteral("FORTALEZA"), 20) + QStringLiteral("CE")
               + f(QStringLiteral("60000000"), 9)
               + f(QStringLiteral("RENDIMENTO DO TRABALHO ASSALARIADO NO PAÍS E AUSENTE NO EXTERIOR"), 40)
               + f(QStringLiteral("01/02/2025"), 30) + f(q.value(0).toString(), 30) + f(q.value(1).toString(), 40)
               + f(QStringLiteral("JOSE RESPONSAVEL"), 30) + QStringLiteral("000000");
    }
};

TEST_F(ComprovanteExporta, DoisVinculosComListaDePensao)
{
    federal::ParametrosComprovante p = parametros();
    // Entries are event codes. Naming event 3 moves its 200.00 to the alimony line and leaves the
    // taxable income at the full 1,000,200.00.
    p.pensoes = QStringList{QStringLiteral("3")};
    const QStringList l = linhas(p);
    const QStringList primeiro{
        identificacao(9),
        valor("02", "01. Rendimentos tributáveis ", "100020000"),
        valor("02", "02. Contribuição previdência oficial ", "00010000"),
        valor("02", "03. Contribuição à previdência privada e ao fundo de aposentadoria programada individual - Fapi ",
              "00000000"),
        valor("02", "04. Pensão alimentícia", "00020000"),
        valor("02", "05. Imposto de renda retido", "00005000"),
        valor("03", "01. Parcela isenta dos proventos de aposentadoria, reserva, reforma e pensão (65 anos ou mais)",
              "00000000"),
        valor("03", "02. Diárias e ajudas de custo", "00000000"),
        valor("03", "03. Pensão, proventos de aposentadoria ou reforma por moléstia grave e aposentadoria ou reforma "
                    "por acidente em serviço", "00000000"),
        valor("03", "04. Lucro e dividendo apurado a partir de 1996 pago por PJ (lucro real, presumido ou arbitrado)",
              "00000000"),
        valor("03", "05. Valores pagos ao titular ou sócio de microempresa ou empresa de pequeno porte, exceto "
                    "pro-labore, aluguéis ou serviços prestados", "00000000"),
        valor("03", "06. Indenizações por rescisão de contrato de trabalho, inclusive a título de PDV, e acidente de "
                    "trabalho", "00000000"),
        valor("03", "07. Outros (especificar):", "00000000"),
        valor("04", "01. Decimo terceiro Salário", "00050000"),
        valor("04", "02. Outros", "00000000"),
        QStringLiteral("05") + QString(100, u' '),
    };
    // Two bonds of 16 lines: one identification, five of type 02, seven of 03, two of 04 and one
    // of 05.
    ASSERT_EQ(l.size(), 32);
    EXPECT_EQ(l.mid(0, 16), primeiro);
    EXPECT_EQ(l[16], identificacao(10));
    EXPECT_EQ(l[17], valor("02", "01. Rendimentos tributáveis ", "00030000"));
    // Bond 10 has no alimony, yet its line appears with zero, because the list decides whether the
    // line exists.
    EXPECT_EQ(l[20], valor("02", "04. Pensão alimentícia", "00000000"));
    EXPECT_EQ(l.last(), QStringLiteral("05") + QString(100, u' '));
}

TEST_F(ComprovanteExporta, SemListaRegrasEVazio)
{
    // Without the list the alimony event counts in the taxable income and its line is absent.
    federal::ParametrosComprovante p = parametros();
    QStringList l = linhas(p);
    // Without the alimony line each bond takes 15 lines.
    ASSERT_EQ(l.size(), 30);
    // Event 3 is now deducted: 1,000,200.00 less 200.00 is 1,000,000.00.
    EXPECT_EQ(l[1], valor("02", "01. Rendimentos tributáveis ", "100000000"));
    EXPECT_TRUE(l.filter(QStringLiteral("04. Pensão")).isEmpty());

    // Only income-tax rows: bond 9 alone (bond 3's person has no municipality).
    p.soIrrf = true;
    l = linhas(p);
    // Bond 10 drops out because it has no row for event 8, the income tax.
    ASSERT_EQ(l.size(), 15);
    EXPECT_EQ(l[0], identificacao(9));

    // No statement: an empty file.
    p.ano = QStringLiteral("2030");
    // The path is the one already written above, so an empty result also shows that the earlier
    // lines were replaced.
    EXPECT_TRUE(linhas(p).isEmpty());
    EXPECT_TRUE(QFile::exists(p.caminho));

    p.ano.clear();
    EXPECT_THROW(federal::exportaComprovanteIR(tx, p), textfile::Error);
    // Starting again from the valid parameters leaves one bad field per case, so each error has a
    // single cause.
    p = parametros();
    p.caminho.clear();
    EXPECT_THROW(federal::exportaComprovanteIR(tx, p), textfile::Error);
    p = parametros();
    p.pensoes = QStringList{QStringLiteral("3) OR (1=1")};
    EXPECT_THROW(federal::exportaComprovanteIR(tx, p), textfile::Error);
}

} // namespace comprovante_exporta_test
