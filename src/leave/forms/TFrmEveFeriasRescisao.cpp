#include "leave/forms/TFrmEveFeriasRescisao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace leave::forms {

TFrmEveFeriasRescisao::TFrmEveFeriasRescisao(const QString& nomeCategoria, const std::vector<EventoRescisao>& eventos,
                                             QWidget* parent)
    : QDialog(parent), m_eventos(eventos)
{
    setObjectName(QStringLiteral("TFrmEveFeriasRescisao"));
    setWindowTitle(kTituloEventosRescisao);
    auto* layout = new QVBoxLayout(this);
    m_rotulo = new QLabel(QString(textoEscolhaEvento(nomeCategoria)).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
    m_rotulo->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(m_rotulo);

    m_grid = new QTableWidget(int(eventos.size()), 2, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Evento")});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < int(eventos.size()); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(QString::number(eventos[std::size_t(i)].codigo)));
        m_grid->setItem(i, 1, new QTableWidgetItem(eventos[std::size_t(i)].nome));
    }
    if (!eventos.empty())
        m_grid->selectRow(0);
    layout->addWidget(m_grid, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("BtnOK"));
    botoes->addWidget(m_ok);
    layout->addLayout(botoes);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    resize(420, 260);
}

std::int64_t TFrmEveFeriasRescisao::escolhido() const
{
    const int linha = m_grid->currentRow();
    if (linha >= 0 && linha < int(m_eventos.size()))
        return m_eventos[std::size_t(linha)].codigo;
    return m_eventos.empty() ? 0 : m_eventos.front().codigo;
}

} // namespace leave::forms
