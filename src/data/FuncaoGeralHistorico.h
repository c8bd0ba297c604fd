#pragma once
// Records of what operators do: the operation history (HISTORICO_REGISTROS),
// the activity counts per operator and day (CONTAGEM) and the table logging of
// the database (the procedure ADD_LOG over a fixed list of tables).
//
// Every value reaches its statement as a bound parameter. The routines run on
// the main transaction they are given and commit it retaining after a change;
// a failing statement raises to the caller (db::Error).

#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

namespace FuncaoGeral {

// Whether a routine below commits retaining after its change (the default), or
// leaves the commit to its caller, which records more in the same unit.
enum class Confirmacao { Retendo, Nenhuma };

// Appends one operation-history row; the key comes from the table's generator.
// Texts longer than their columns are cut to the column's width (USUARIO 20,
// METADADOS 60, CAMPO_CHAVE 7, DESCRICAO_CAMPO 100, DESC_OPERACAO 300, TIPO 3),
// so that a long description never makes the operation it records fail.
// Returns the new row's CODIGO.
std::int64_t preencheHistoricoRegistros(db::Transaction& tx, const QString& usuario, const QString& metadados,
                                        const QString& campoChave, const QString& descricaoCampo,
                                        const QString& descOperacao, const QString& tipo, const QTime& hora,
                                        const QDate& data, Confirmacao confirmacao = Confirmacao::Retendo);

// Counts one action of kind `tipo` ("INSERCAO", "EDICAO", "EXCLUSAO", "EMISSAO",
// "DESATIVACAO" ...) on `destino` ("CADFUNC", "VINCFUNC" ...) by `usuario` on the
// day `hoje`: raises QTD of that operator's row for the day, kind and
// destination, or appends one with QTD 1 and MES/ANO of the latest normal
// payroll competence in FOLHA (both empty when there is none), or of `hoje`
// itself when `competencia` says so (the employee register's deletions).
enum class CompetenciaContagem { FolhaNormal, DataAtual };
void addatividade(db::Transaction& tx, const QString& usuario, const QString& tipo, const QString& destino,
                  const QDate& hoje = QDate::currentDate(),
                  CompetenciaContagem competencia = CompetenciaContagem::FolhaNormal,
                  Confirmacao confirmacao = Confirmacao::Retendo);

// The tables whose changes the database logs, in their fixed order.
const QStringList& tabelasLogGeral();

// Runs the procedure ADD_LOG for every listed table that exists, in name
// order; returns the tables it ran for. Commits nothing (the caller records its
// step and commits). A failing run raises.
QStringList AddLogGeral(db::Transaction& tx);

} // namespace FuncaoGeral
