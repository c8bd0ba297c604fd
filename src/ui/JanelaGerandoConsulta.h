#pragma once
// The wait window shown while a long statement runs: caption "Atenção", the
// kind's text and a small looping animation (4 frames for a query, 8 for the
// other kinds), centred on the screen and not modal, so the caller keeps
// running. It paints once before mostrar() returns.

#include "data/FuncaoGeralSql.h"

#include <QWidget>

namespace ui {

class JanelaGerandoConsulta : public QWidget
{
    Q_OBJECT

public:
    explicit JanelaGerandoConsulta(QChar tipo, QWidget* parent = nullptr);

    QString texto() const { return m_texto; }
    int quadros() const { return m_quadros; }
    int quadroAtual() const { return m_quadro; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QString m_texto;
    int m_quadros;
    int m_quadro = 0;
};

// The wait window factory the statement routines call (MostrarGerandoConsulta);
// the handle's fechar() is FecharGerandoConsulta.
class MostrarGerandoConsultaQt final : public FuncaoGeral::MostrarGerandoConsulta
{
public:
    std::unique_ptr<FuncaoGeral::GerandoConsulta> mostrar(QChar tipo) override;
};

} // namespace ui
