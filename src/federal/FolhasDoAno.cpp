/*
 * Reads which months of a year have a payroll in FOLHA, then turns that reading into texts for the
 * clerk. lerFolhasDoAno is the part that queries; the refusal and the notice work on the struct it
 * filled, so it must run first. Competences stay "YYYYMM" text with zero-padded months, which lets
 * years and months be compared as strings, and are turned round when a message is built.
 */
#include "federal/FolhasDoAno.h"

#include "calculation/ItemLoads.h"
#include "data/FuncaoGeral.h"

namespace federal {

namespace folhas_do_ano {

// "YYYYMM" as the clerk reads a competence: "MM/YYYY".
QString competencia(const QString& c)
{
    return c.mid(4, 2) + u'/' + c.left(4);
}

// "a, b e c".
QString lista(const QStringList& itens)
{
    // One name comes back as it is and an empty list gives an empty text; constLast below needs a
    // list that is not empty.
    if (itens.size() < 2)
        return itens.join(QString());
    return itens.mid(0, itens.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + itens.constLast();
}

} // namespace folhas_do_ano

FolhasDoAno lerFolhasDoAno(db::Transaction& tx, const QString& ano)
{
    FolhasDoAno f;
    f.ano = ano.trimmed();
    f.primeira = calculation::primeiraFolhaNormal(tx);
    if (f.primeira.isEmpty()) {
        // A database whose only payrolls are of another kind (a thirteenth salary) still has a first one.
        const db::Value v = db::scalar(tx, QStringLiteral("SELECT FIRST 1 ANO_REF || MES_REF FROM FOLHA "
                                                          "ORDER BY ANO_REF, MES_REF"));
        f.primeira = v.isNull() ? QString() : v.toString().trimmed();
    }
    // With no payroll at all, temFolha stays false, ultima stays empty and the twelve months are
    // listed as lacking.
    if (f.primeira.isEmpty()) {
        for (int m = 1; m <= 12; ++m)
            f.mesesSemFolha << QString::number(m).rightJustified(2, u'0');
        return f;
    }
    {
        // Down the descending index in its order: the first row found is the latest competence.
        const db::Value v = db::scalar(tx, QStringLiteral("SELECT FIRST 1 ANO_REF || MES_REF FROM FOLHA "
                                                          "ORDER BY ANO_REF DESC, MES_REF DESC"));
        f.ultima = v.isNull() ? QString() : v.toString().trimmed();
    }
    {
        db::Query q(tx, QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE ANO_REF = :A"));
        q.bind(QStringLiteral("A"), f.ano);
        q.execute();
        f.temFolha = q.next();
    }
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 1 FROM FOLHA WHERE ANO_REF = :A AND MES_REF = :M AND TIPOFOLHA = 'N'"));
    for (int m = 1; m <= 12; ++m) {
        const QString mes = QString::number(m).rightJustified(2, u'0');
        bool tem = false;
        // A year without pay rows skips the monthly probes and lists the twelve months. A month
        // holding just a thirteenth salary also counts as lacking, since the probe asks for
        // TIPOFOLHA 'N'.
        if (f.temFolha) {
            q.bind(QStringLiteral("A"), f.ano).bind(QStringLiteral("M"), mes);
            q.execute();
            tem = q.next();
            q.close();
        }
        if (!tem)
            f.mesesSemFolha << mes;
    }
    return f;
}

QString recusaAnoSemFolha(const FolhasDoAno& f)
{
    using namespace folhas_do_ano;
    if (f.temFolha)
        return {};
    const QString fim = QStringLiteral(" Nenhum arquivo foi gerado.");
    // Must be tested before the year comparisons: any year is greater than an empty text, so the
    // later branch would print a bare "/" as the last payroll.
    if (f.primeira.isEmpty())
        return QStringLiteral("O banco de dados ainda não tem nenhuma folha de pagamento: não há o que declarar de %1.")
                   .arg(f.ano)
               + fim;
    if (f.ano < f.primeira.left(4))
        return QStringLiteral("O ano de %1 é anterior à primeira folha desta instalação, a de %2: o banco de dados não "
                              "tem nenhuma folha de %1.")
                   .arg(f.ano, competencia(f.primeira))
               + fim;
    if (f.ano > f.ultima.left(4))
        return QStringLiteral("O banco de dados não tem nenhuma folha de %1: a última folha desta instalação é a de %2.")
                   .arg(f.ano, competencia(f.ultima))
               + fim;
    // Reached for a gap: the year lies between the first and the last payroll, yet has no rows.
    return QStringLiteral("O banco de dados não tem nenhuma folha de %1 (a primeira folha desta instalação é a de %2 e "
                          "a última a de %3).")
               .arg(f.ano, competencia(f.primeira), competencia(f.ultima))
           + fim;
}

QString avisoMesesSemFolha(const FolhasDoAno& f)
{
    using namespace folhas_do_ano;
    if (f.mesesSemFolha.isEmpty())
        return {};
    QStringList nomes;
    for (const QString& m : f.mesesSemFolha)
        nomes << FuncaoGeral::mes_extenso(m).toLower();
    QStringList notas;
    // The list ascends, so its first entry is the earliest lacking month. With primeira "202703"
    // and "01" lacking, "01" < "03" adds the note; if "05" alone is lacking, nothing is added,
    // because the first payroll does not explain it.
    if (f.primeira.left(4) == f.ano && f.mesesSemFolha.constFirst() < f.primeira.mid(4, 2))
        notas << QStringLiteral("a primeira folha desta instalação é a de %1").arg(competencia(f.primeira));
    if (f.ultima.left(4) == f.ano && f.mesesSemFolha.constLast() > f.ultima.mid(4, 2))
        notas << QStringLiteral("a última é a de %1").arg(competencia(f.ultima));
    return QStringLiteral("O banco de dados não tem folha normal de %1 de %2%3: o arquivo declara só os meses que ele tem.")
        .arg(lista(nomes), f.ano,
             notas.isEmpty() ? QString() : QStringLiteral(" (") + notas.join(QStringLiteral("; ")) + u')');
}

} // namespace federal
