#pragma once
// The person's photo on the employee registers: the picture of FOTO with a
// button over it ("Carregar" with no photo, "Apagar" with one) that shows
// while the mouse is over the panel. Loading takes a JPEG or bitmap file
// under 50,000 bytes; a larger one is refused and empties the photo.

#include <QGroupBox>

#include <functional>

class QLabel;
class QPushButton;

namespace data {
class MessageSink;
}
namespace ds {
class Dataset;
}

namespace employees::forms {

class PainelFoto : public QGroupBox
{
    Q_OBJECT

public:
    explicit PainelFoto(QWidget* parent = nullptr);

    // The picture file the operator chooses (tests replace the dialog); empty: cancelled.
    std::function<QString()> escolherFoto;

    QLabel* foto() const { return m_foto; }
    QPushButton* botao() const { return m_botao; }

    // Shows the FOTO of the person's current row (nothing for no row).
    void mostrar(const ds::Dataset* pessoa);
    // The button's work on the person being edited: erases a stored photo, or
    // loads the chosen file; refusals are shown through the sink. Shows the result.
    void trocar(ds::Dataset& pessoa, data::MessageSink& mensagens);

signals:
    void botaoClicado();

protected:
    bool event(QEvent* e) override;

private:
    QLabel* m_foto = nullptr;
    QPushButton* m_botao = nullptr;
};

} // namespace employees::forms
