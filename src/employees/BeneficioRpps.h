#pragma once
// The own-scheme benefit row of a retired or pensioner bond (BENEFICIO_RPPS,
// one row per bond, found by the bond's registration): which group of the
// register a bond type asks for, the codes of its lists, and its reading and
// saving beside the bond.

#include <QString>
#include <QStringList>

namespace db {
class Transaction;
}
namespace ds {
class Dataset;
}

namespace employees {

// The group a bond type asks for by its TIPO_VINCULO: '15' the retirement,
// '16' the pension, anything else (or no type) none.
enum class GrupoBeneficio { Nenhum, Aposentadoria, Pensao };

GrupoBeneficio GrupoBeneficioDoTipo(db::Transaction& tx, const QString& tipoVinculo);

// The items of the benefit row's lists; each stores the code that begins it
// (the first character, or the first two of the dependant's relation).
const QStringList& ItensTipoBeneficiario();   // TPBENEFICIARIO
const QStringList& ItensTipoBeneficio();      // TPBENEFICIO
const QStringList& ItensRelacaoPensionista();     // TPDEP (two characters)
const QStringList& ItensDocumentoDependente(); // TPDOCDEP

// The former servant's registration as stored: left-padded with '0' to 7
// characters (an empty text stays empty).
QString MatriculaExServidor(const QString& digitada);

// Opens the benefit row of a registration on the dataset (an empty
// registration opens none).
void AbrirBeneficio(ds::Dataset& beneficio, const QString& matricula);

// Puts the open benefit row in edit, or appends one when the bond has none.
void EditarOuIncluirBeneficio(ds::Dataset& beneficio);

// The benefit row being edited takes the bond's registration and is posted
// (the caller commits with the bond). Nothing when it is not being edited.
void GravarBeneficio(ds::Dataset& beneficio, const QString& matricula);

} // namespace employees
