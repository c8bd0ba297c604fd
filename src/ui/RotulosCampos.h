#pragma once
// A field as the operator knows it: the label a window shows beside the
// control bound to it. Messages about fields (required, invalid) name them so,
// and put the cursor on the control.

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QLabel;
class QWidget;

namespace ds {
class Dataset;
}

namespace ui {

// The data-aware control under `raiz` bound to a field of `dataset`; null when none.
QWidget* controleLigado(const QWidget* raiz, const ds::Dataset& dataset, const QString& campo);

// The label beside a control: a label whose buddy is the control (or the row holding it),
// else the label of its form-layout row; null when none.
QLabel* etiquetaDoControle(QWidget* controle, const QWidget* raiz);

// A caption without its Alt marker, required marker and colon.
QString semMarcador(QString texto);

// The text of the control's label without markers; a text the window shows more than once
// ("Número", "Data" of two acts) takes the title of the control's group: "Número (Ato de
// Nomeação)". Empty when the control has no label.
QString rotuloDoControle(QWidget* controle, const QWidget* raiz);

// The fields a form refuses before it runs, named as the registers name them: one message
// ("Preencha o campo "<a>"", "Preencha os campos "<a>", "<b>" e "<c>"") by the labels the form
// shows, and the cursor put on the first.
class CamposRecusados
{
public:
    explicit CamposRecusados(const QWidget* raiz) : m_raiz(raiz) {}

    // Records `controle` when `certo` is false; `rotulo` replaces the control's own label.
    void conferir(bool certo, QWidget* controle, const QString& rotulo = {});
    bool vazio() const { return m_rotulos.isEmpty(); }
    // Whether `controle` is among the fields refused.
    bool recusou(const QWidget* controle) const;
    QString mensagem() const;
    // The cursor on the first field refused.
    void focarPrimeiro() const;

private:
    const QWidget* m_raiz;
    QStringList m_rotulos;
    QList<QWidget*> m_controles;
};

// Brings the pages that hold the control to the front, outermost first, and puts the cursor on it.
void focarControle(QWidget* controle, const QWidget* raiz);

// Finds the control that shows a field (null: none).
using ControleDoCampo = std::function<QWidget*(const ds::Dataset&, const QString&)>;

// A required-field refusal of a post with the fields named as `raiz` labels them (the field's
// display label when it shows none); any other error as it is. `primeiro` gets the control of
// the first field named, when it has one.
std::exception_ptr nomearCamposObrigatorios(std::exception_ptr erro, const QWidget* raiz,
                                             const QList<const ds::Dataset*>& datasets,
                                             const ControleDoCampo& controleDoCampo, QWidget** primeiro = nullptr);

} // namespace ui
