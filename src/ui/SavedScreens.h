#pragma once
// Saved filter screens: the state of a form's controls written into one packed
// file (the blob of a RELATORIOS row) and brought back later. The controls are
// found by walking the form's children, so every derived filter form gets it
// for its own controls without code of its own.
//
// Saved: every widget with an object name whose dynamic property "tag" is 0
// (or unset) and whose kind is one of Tipo below, in the order of the form's
// children, and every client dataset child whose "tag" is 1. A control marked
// with another tag is neither saved nor restored.
//
// The packed file holds, each under its own name: "CDSTELA.xml" (one record,
// one field per saved control, named after the control in upper case), one
// list-view file "<NAME>.lvf" per list view and one dataset file "<NAME>.xml"
// per saved client dataset. CDSTELA keeps the full path of those files in the
// work folder of the installation that saved the screen; on restoring, a
// stored path is used only when it names a file directly inside this
// installation's work folder, so a stored screen can never make the program
// read a file elsewhere.

#include "data/MessageSink.h"
#include "platform/dataset/Field.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace ui::telas {

enum class Tipo { Combo, ListView, Edit, CheckBox, DateEdit, CheckList, RadioButton, Dataset };

struct Componente
{
    QObject* objeto = nullptr;
    Tipo tipo = Tipo::Edit;
    QString campo;              // the field name: the object name in upper case
};

// The components a saved screen holds, in the form's child order.
std::vector<Componente> componentesSalvos(QObject* form);

// The field kind and size a component is stored with.
ds::FieldKind tipoCampo(Tipo tipo);
int tamanhoCampo(Tipo tipo);

// The work folder of the saved screens below an installation root: "<raiz>temp/filtros/".
QString pastaTrabalho(const QString& raiz);

// The stored path of a file, when it names an existing file directly inside
// `pasta`; empty otherwise (another installation's folder, a path leading
// elsewhere, a missing file).
QString caminhoDentroDaPasta(const QString& pasta, const QString& guardado);

// Packing failed: the caller reports it as a failed save.
class ErroEmpacotar : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Empties (or creates) the work folder and writes the screen's files into it:
// the list-view and dataset files and CDSTELA.xml. Raises on failure
// (std::runtime_error with a Portuguese message).
void escreverTela(QObject* form, const QString& pasta);

// Packs every file of the work folder into "relatorio.zip" there and returns
// its bytes; the packed file is deleted. Raises ErroEmpacotar.
QByteArray empacotarTela(const QString& pasta);

// Restores the screen from the packed bytes: unpacks into the emptied work
// folder, sets every saved control from CDSTELA.xml, loads the list views and
// datasets whose stored paths are inside the work folder (datasets whose file
// is missing are emptied) and empties the folder again. On a failure shows
// "Erro ao tentar carregar relatório(<name><position>)" in a warning box,
// empties the folder and returns false; the controls keep what was restored
// up to then.
bool restaurarTela(QObject* form, const QByteArray& arquivo, const QString& pasta, data::MessageSink& mensagens);

} // namespace ui::telas
