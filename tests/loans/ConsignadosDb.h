/*
 * Gives a test a freshly generated entity and builds the movement text it imports. The line
 * builders go through linha(), and Base::arquivo() writes their lines to a file in a temporary
 * folder and returns the path to hand to the importer. SetUp() attaches, generates the entity,
 * adds the three events and commits, so it has to run before a test uses tx or ctx(). The helpers
 * and the code called through ctx() work in the one transaction tx, so they see each other's
 * uncommitted rows.
 */
#pragma once
// A small synthetic entity (bonds 1 to 30 in the normal payroll 2024/05, the persons' CPFs
// 100000000nn) with the consignment events the movement files name:
//   599 CONSIGNADO FIXO        PD, deduction, fixed amount
//   600 CONSIGNADO PERCENTUAL  PD, deduction, percentage, VALOR_FIXO 'N' (GENP, Banco do Pará)
//   601 CONSIGNADO PERC. ZETRA PD, deduction, percentage, VALOR_FIXO 'S' (Quantum Web, Zetra)
// and helpers that write movement lines by position.

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace consigtest {

// Keeps the message texts in the order shown, so a test can compare them. The using-declaration
// keeps the base's show overloads visible, which the override below would otherwise hide.
struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

// A line of `largura` blanks with each text written at its 1-based position.
inline QString linha(int largura, std::initializer_list<std::pair<int, QString>> campos)
{
    QString l(largura, u' ');
    for (const auto& [pos, texto] : campos) {
        // Growing the line first lets the replace overwrite exactly as many characters as it
        // writes, so later positions do not shift. "202405" at 77 takes offsets 76 to 81, the last
        // six of 82. Where fields overlap, the later one in the list wins.
        if (l.size() < pos - 1 + texto.size())
            l.resize(pos - 1 + texto.size(), u' ');
        l.replace(pos - 1, texto.size(), texto);
    }
    return l;
}

inline QString matricula(int vinculo) { return entidade::Perfil::matricula(vinculo); }
// The LL constant is needed because the sum does not fit in 32 bits. The result has 11 digits, the
// width of the CPF field.
inline QString cpf(int vinculo) { return QString::number(10000000000LL + entidade::Perfil::pessoa(vinculo)); }

inline QString zetraCabecalho(const QString& comp) { return linha(82, {{1, "H"}, {77, comp}}); }
inline QString zetra(const QString& mat, const QString& cpf, int evento, const QString& valor,
                     const QString& parcelas = "012", const QString& nr = "003")
{
    // The value ends at 91 and the total number of instalments at 94, so the current number fills
    // 95 to 97. Event 599 becomes "0599" and "150,00" gets four leading blanks.
    return linha(97, {{1, "D"}, {4, mat}, {11, cpf}, {22, "SERVIDOR " + mat}, {78, QString::number(evento).rightJustified(4, u'0')},
                      {82, valor.rightJustified(10)}, {92, parcelas}, {95, nr}});
}
inline QString genp(const QString& mat, const QString& cpf, int evento, const QString& valor, const QString& nr = "001",
                    const QString& total = "010", const QString& datas = "202405 10052024 01042024")
{
    QStringList d = datas.split(u' ');
    // The order matters: the product at 95 overwrites the tail of the contract begun at 90, so
    // only "CT" and three digits of the registration survive. The flag at 170 and the number at
    // 171 likewise replace the blanks after the total.
    return linha(198, {{1, "D"}, {2, "SERVIDOR " + mat}, {42, cpf}, {61, mat}, {76, QString::number(evento).rightJustified(6, u'0')},
                       {90, "CT" + mat}, {95, "EMPRESTIMO " + mat}, {140, valor.rightJustified(16)},
                       {156, QStringLiteral("1000.00").rightJustified(14) + "  "}, {170, "0"}, {171, nr}, {174, total},
                       {177, d.value(0)}, {183, d.value(1)}, {191, d.value(2)}});
}
inline QString banPara(const QString& mat, int evento, const QString& centavos, const QString& nr = "004")
{
    // The amount is in cents without a separator: "12345" is zero-filled to 15 digits and stands
    // for 123.45.
    return linha(97, {{8, centavos.rightJustified(15, u'0')}, {23, mat}, {32, QString::number(evento).rightJustified(5, u'0')},
                      {67, nr}, {78, QString::number(evento).rightJustified(4, u'0')}, {95, "001"}});
}

class Base : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the transaction goes before the attachment and
    // the attachment before the database files.
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    QTemporaryDir pasta;
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 30;
        p.orgaos = 2;
        entidade::gerar(tx, p);
        // One prepared insert runs three times with only code, name, operation and VALOR_FIXO
        // changing.
        db::Query ev(tx, QStringLiteral(
            "INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
            "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, "
            "AC_PMSS, PERMITE_REPETICAO, TIPO, OPERACAO, FIXO, VALOR_FIXO, ATIVO) VALUES (:C, :N, 'N', 'N', 'N', 'S', 'N', "
            "'N', 'N', 'PD', 'N', 'N', 'N', 'N', 'N', '1', 'N', 'N', 'S', '-', :OP, 'N', :VF, 'S')"));
        for (const auto& [c, n, op, vf] : std::vector<std::tuple<int, const char*, const char*, const char*>>{
                 {599, "CONSIGNADO FIXO", "M", "N"}, {600, "CONSIGNADO PERCENTUAL", "P", "N"},
                 {601, "CONSIGNADO PERC. ZETRA", "P", "S"}})
            ev.bind("C", c).bind("N", n).bind("OP", op).bind("VF", vf).executeUpdate();
        // Commits the entity and events so that a later rollback cannot remove them, while tx
        // stays open for the test.
        tx.commitRetaining();
        env.root = pasta.path();
        env.mensagens = &mensagens;
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }

    QString arquivo(const QString& nome, const QStringList& linhas)
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The last line also ends in CR LF. The file is closed when f goes out of scope, so the
        // content is complete before the caller uses the path.
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        return caminho;
    }

    qint64 contar(const QString& sql)
    {
        return db::scalar(tx, sql).toInt();
    }

    // Every row of the three tables as text, to compare a run that must leave nothing behind.
    QStringList tabelas()
    {
        QStringList r;
        for (const char* sql : {"SELECT CODIGO, MATRICULA, CD_PROVENTO, VL_TOTAL_DSP, VL_TOTAL_PRO, REF FROM FOLHA ORDER BY CODIGO",
                                "SELECT ID, MATRICULA, PROVENTO, VALOR, STATUS, MOTIVO FROM RETORNO_MARGEM ORDER BY ID",
                                "SELECT CODIGO, MATRICULA, CD_PROVENTO, VALOR, MOTIVO FROM CONSIG_REG ORDER BY CODIGO"}) {
            // The tables are read in a fixed order and sorted by key, so two equal lists mean the
            // same rows with the same values in the selected columns.
            db::Query q(tx, QString::fromLatin1(sql));
            q.execute();
            while (q.next()) {
                QStringList l;
                for (int i = 0; i < int(q.columns().size()); ++i)
                    l << q.value(i).toString();
                r << l.join(u'|');
            }
        }
        return r;
    }
};

} // namespace consigtest
