#include "employees/forms/TFrmListEveSB.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace employees::forms {

TFrmListEveSB::TFrmListEveSB(const QList<EventoSalarioBase>& eventos, QWidget* parent, const QString& textoLista)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmListEveSB"));
    setWindowTitle(QStringLiteral("Selecione o evento"));
    auto* layout = new QVBoxLayout(this);
    auto* texto = new QLabel(!textoLista.isEmpty() ? textoLista : QStringLiteral(
        "Existem vários eventos cadastrados como salário base , selecione aquele deseja inserir."), this);
    texto->setWordWrap(true);
    layout->addWidget(texto);

    m_grade = new QTableWidget(int(eventos.size()), 2, this);
    m_grade->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < eventos.size(); ++i) {
        m_grade->setItem(i, 0, new QTableWidgetItem(QString::number(eventos.at(i).codigo)));
        m_grade->setItem(i, 1, new QTableWidgetItem(eventos.at(i).nome));
    }
    if (!eventos.isEmpty())
        m_grade->setCurrentCell(0, 0);
    layout->addWidget(m_grade);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    layout->addWidget(m_ok, 0, Qt::AlignRight);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_grade->currentRow() >= 0)
            m_escolhido = m_grade->currentRow();
        accept();
    });
    resize(420, 260);
}

std::optional<int> TFrmListEveSB::escolher(const QList<EventoSalarioBase>& eventos, QWidget* parent,
                                           const QString& texto)
{
    TFrmListEveSB dialogo(eventos, parent, texto);
    dialogo.exec();
    return dialogo.escolhido();
}

} // namespace employees::forms
