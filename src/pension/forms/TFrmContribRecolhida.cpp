#include "pension/forms/TFrmContribRecolhida.h"

#include "data/AppErrors.h"
#include "platform/report/Format.h"
#include "platform/system/Currency.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace pension::forms {

TFrmContribRecolhida::TFrmContribRecolhida(Confirmar confirmar, ui::ExceptionHandler erro, QWidget* parent)
    : QDialog(parent), m_confirmar(std::move(confirmar)), m_erro(std::move(erro))
{
    setObjectName(QStringLiteral("FrmContribRecolhida"));
    setWindowTitle(QStringLiteral("Contribuição Recolhida"));
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral(" Valores recolhidos nos meses: "), this);
    auto* grade = new QGridLayout(grupo);
    static const char* nomes[kLinhas] = {"EJAN", "EFEV", "EMAR", "EABR", "EMAI", "EJUN", "EJUL",
                                         "EAGO", "ESET", "EOUT", "ENOV", "EDEZ", "EDECTER"};
    static const char* rotulos[kLinhas] = {"Janeiro", "Fevereiro", "Março",    "Abril",    "Maio",
                                           "Junho",   "Julho",     "Agosto",   "Setembro", "Outubro",
                                           "Novembro", "Dezembro", "13º Salário"};
    QWidget* anterior = nullptr;
    for (int i = 0; i < kLinhas; ++i) {
        auto* e = new QLineEdit(grupo);
        e->setObjectName(QString::fromLatin1(nomes[i]));
        e->installEventFilter(this);
        auto* l = new QLabel(QString::fromUtf8(rotulos[i]), grupo);
        l->setBuddy(e);
        const int linha = (i / 3) * 2;
        grade->addWidget(l, linha, i % 3);
        grade->addWidget(e, linha + 1, i % 3);
        edits[std::size_t(i)] = e;
        if (anterior)
            setTabOrder(anterior, e);
        anterior = e;
    }
    layout->addWidget(grupo);
    bsSkinButton1 = new QPushButton(QStringLiteral("&Confirmar"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setAutoDefault(false);
    setTabOrder(anterior, bsSkinButton1);
    layout->addWidget(bsSkinButton1, 0, Qt::AlignRight);
    connect(bsSkinButton1, &QPushButton::clicked, this, [this] { bsSkinButton1Click(); });
}

QString TFrmContribRecolhida::formatarDigitado(const QString& texto)
{
    // The system's notation: its decimal separator only, no group separators.
    const QLocale loc;
    const QString t = texto.trimmed();
    const QChar decimal = loc.decimalPoint().isEmpty() ? QChar(u',') : loc.decimalPoint().at(0);
    const QChar outro = decimal == u',' ? QChar(u'.') : QChar(u',');
    std::optional<sys::Currency> v;
    if (!t.contains(outro))
        v = sys::Currency::parse(t);
    if (!v)
        throw data::ConversionError(QStringLiteral("'%1' não é um valor numérico válido.").arg(texto).toStdString());
    return QStringLiteral("R$ ") + report::formatNumber(*v, QStringLiteral("###,##0.00"));
}

void TFrmContribRecolhida::sair(int indice)
{
    QLineEdit* e = edits[std::size_t(indice)];
    const QString t = e->text();
    if (t.isEmpty() || (t.size() > 1 && t.at(1) == u'$'))
        return;
    ui::runGuarded([&] { e->setText(formatarDigitado(t)); }, m_erro);
}

void TFrmContribRecolhida::bsSkinButton1Click()
{
    std::array<QString, kLinhas> textos;
    for (int i = 0; i < kLinhas; ++i)
        textos[std::size_t(i)] = edits[std::size_t(i)]->text();
    if (m_confirmar)
        ui::runGuarded([&] { m_confirmar(textos); }, m_erro);
}

bool TFrmContribRecolhida::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        for (int i = 0; i < kLinhas; ++i)
            if (o == edits[std::size_t(i)])
                sair(i);
    }
    return QDialog::eventFilter(o, e);
}

void TFrmContribRecolhida::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control and is swallowed.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace pension::forms
