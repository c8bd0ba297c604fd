#pragma once
// The productivity report: how many times each operator saved, deleted,
// emitted or deactivated something on each screen, per day, from the activity
// counts of CONTAGEM.
//
// The filter's choices become one statement whose every value is a bound
// parameter; the rows read are laid out one line per day, operator, screen and
// kind, with the count under the column of its kind and the column totals at
// the end.

#include "data/FuncaoGeralSql.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

#include <vector>

namespace acesso {

// One screen of the filter: the item shown, the code kept in DESTINO and the
// caption the report prints.
struct TelaProdutividade
{
    QString item;
    QString destino;
    QString impresso;
};
const std::vector<TelaProdutividade>& telasProdutividade();

// One kind of operation: the item shown, the code kept in TIPO, the report's
// column title and the name of the report row's column that holds its count.
struct TipoProdutividade
{
    QString item;
    QString codigo;
    QString titulo;
    QString coluna;
};
const std::vector<TipoProdutividade>& tiposProdutividade();

// The caption printed for a screen code; a code outside the list prints as it is.
QString telaImpressa(const QString& destino);

struct FiltroProdutividade
{
    QString usuario;   // empty: every operator
    QDate inicio;      // both valid: only the days between them (inclusive)
    QDate fim;
    QString destino;   // screen code; empty: every screen
    QString tipo;      // kind code; empty: every kind
    QString mes;       // "01".."12" of the payroll current when the count began; empty: any
    QString ano;       // as typed; an empty year matches no count
};

struct ConsultaProdutividade
{
    QString sql;
    FuncaoGeral::SqlParams params;
};

// The statement of the choices. Rows that count the same day, operator,
// screen and kind (one operator on two machines) are added into one line.
ConsultaProdutividade consultaProdutividade(const FiltroProdutividade& f);

class TRptProdutividade
{
public:
    // DATACAD, USUARIO, DESTINO, TELA, TIPO and one count column per kind.
    static QStringList colunas();
    // The rows of the open query (DATACAD, USUARIO, DESTINO, TIPO, QTD) as report rows.
    static report::DataSource linhas(FuncaoGeral::QryTemp& q);
    // The landscape report over those rows, framed with the entity's data.
    static report::Report definicao(const report::EntityInfo& entidade);
};

} // namespace acesso
