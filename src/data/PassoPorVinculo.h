#pragma once
// One bond's part of a run that goes on past a bond's failure: the part runs
// under a savepoint of the caller's transaction, so that a failure undoes the
// writes of that bond alone and the run takes the next bond. The failures are
// gathered and listed once at the end, not shown one by one.
//
//   data::PassoPorVinculo passo(tx);
//   for (const auto& v : vinculos)
//       passo.executar(v.matricula, [&] { ... this bond's writes ... });
//   if (!passo.falhas().isEmpty()) sink.show(..., passo.resumo("Erro na matrícula "));
//
// A cancel (data::Abort, ds::Abort) is no bond's failure: the bond's writes are
// undone and it goes on up, for the caller to undo the run. An error already
// shown to the operator goes on up too. The savepoint's statements are
// prepared once (the statement cache) and reused for every bond.

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace data {

class PassoPorVinculo
{
public:
    struct Falha
    {
        QString matricula;
        QString texto;   // what the operator would have seen for the error
    };

    // `nome`: the savepoint's name, a plain identifier.
    explicit PassoPorVinculo(db::Transaction& tx, const QString& nome = QStringLiteral("PASSO_VINCULO"));

    // Runs `passo` for the bond; true when it went through. On a failure the
    // bond's writes are undone and the failure kept.
    bool executar(const QString& matricula, const std::function<void()>& passo);
    // The same for a part that is one statement: the database undoes a failed
    // statement by itself, so no savepoint is set (two statements fewer a bond).
    bool executarComando(const QString& matricula, const std::function<void()>& comando);

    const std::vector<Falha>& falhas() const { return m_falhas; }
    // Adds a failure found outside executar (the bond's writes undone by the caller).
    void registrar(const QString& matricula, const QString& texto) { m_falhas.push_back({matricula, texto}); }

    // One line per failure: `prefixo`, the registration, ": " and the text.
    QString resumo(const QString& prefixo) const;

private:
    bool falhou(const QString& matricula, std::exception_ptr e, bool desfazer);

    db::Transaction& m_tx;
    QString m_marca, m_desfaz, m_libera;
    std::vector<Falha> m_falhas;
};

// The text the operator would see for the error being handled (inside a catch
// block): database errors translated, foreign keys named; none for an error
// already shown, a silent abort or a cancel.
std::optional<QString> textoDaFalha(std::exception_ptr e, db::Transaction& tx);

} // namespace data
