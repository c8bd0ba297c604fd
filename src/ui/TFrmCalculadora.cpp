#include "ui/TFrmCalculadora.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

TFrmCalculadora::TFrmCalculadora(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Calculadora"));
    setObjectName(QStringLiteral("TFrmCalculadora"));
    auto* grade = new QGridLayout(this);
    m_visor = new QLineEdit(this);
    m_visor->setObjectName(QStringLiteral("edVisor"));
    m_visor->setReadOnly(true);
    m_visor->setAlignment(Qt::AlignRight);
    m_visor->setFocusPolicy(Qt::NoFocus);
    m_visor->setText(QStringLiteral("0"));
    grade->addWidget(m_visor, 0, 0, 1, 4);
    const char* const teclas[5][4] = {{"7", "8", "9", "/"},
                                      {"4", "5", "6", "*"},
                                      {"1", "2", "3", "-"},
                                      {"0", ",", "=", "+"},
                                      {"C", "\b", nullptr, nullptr}};
    for (int l = 0; l < 5; ++l)
        for (int c = 0; c < 4; ++c) {
            if (!teclas[l][c])
                continue;
            const QChar ch = QLatin1Char(teclas[l][c][0]);
            auto* b = new QPushButton(ch == QLatin1Char('\b') ? QStringLiteral("←") : QString(ch), this);
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, ch] { tecla(ch); });
            grade->addWidget(b, l + 1, c);
        }
}

QString TFrmCalculadora::visor() const
{
    return m_visor->text();
}

void TFrmCalculadora::mostrar(sys::Currency v)
{
    QString t = v.toString(4);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    m_visor->setText(t.replace(QLatin1Char('.'), QLatin1Char(',')));
}

void TFrmCalculadora::aplicarPendente()
{
    const QString texto = QString(m_entrada).replace(QLatin1Char(','), QLatin1Char('.'));
    std::optional<sys::Currency> valor = m_entrada.isEmpty() ? std::nullopt : sys::Currency::parse(texto);
    if (!m_acumulado || m_operacao.isNull()) {
        if (valor)
            m_acumulado = *valor;
        return;
    }
    if (!valor)
        return;
    try {
        switch (m_operacao.toLatin1()) {
        case '+': m_acumulado = *m_acumulado + *valor; break;
        case '-': m_acumulado = *m_acumulado - *valor; break;
        case '*': m_acumulado = *m_acumulado * *valor; break;
        case '/':
            if (*valor == sys::Currency()) {
                m_erro = true;
                return;
            }
            m_acumulado = *m_acumulado / *valor;
            break;
        default: break;
        }
    } catch (const std::exception&) {
        m_erro = true;
    }
}

void TFrmCalculadora::tecla(QChar c)
{
    if (m_erro && c != QLatin1Char('C'))
        return;
    if (c.isDigit()) {
        if (m_entrada.size() < 14)
            m_entrada += c;
        m_visor->setText(m_entrada);
        return;
    }
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
        if (!m_entrada.contains(QLatin1Char(',')))
            m_entrada += m_entrada.isEmpty() ? QStringLiteral("0,") : QStringLiteral(",");
        m_visor->setText(m_entrada);
        return;
    }
    if (c == QLatin1Char('\b')) {
        m_entrada.chop(1);
        m_visor->setText(m_entrada.isEmpty() ? QStringLiteral("0") : m_entrada);
        return;
    }
    if (c == QLatin1Char('C')) {
        m_entrada.clear();
        m_acumulado.reset();
        m_operacao = QChar();
        m_erro = false;
        m_visor->setText(QStringLiteral("0"));
        return;
    }
    if (QStringLiteral("+-*/=").contains(c)) {
        aplicarPendente();
        m_entrada.clear();
        if (m_erro) {
            m_visor->setText(QStringLiteral("Erro"));
            return;
        }
        if (m_acumulado)
            mostrar(*m_acumulado);
        m_operacao = c == QLatin1Char('=') ? QChar() : c;
    }
}

void TFrmCalculadora::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: tecla(QLatin1Char('=')); return;
    case Qt::Key_Backspace: tecla(QLatin1Char('\b')); return;
    case Qt::Key_Delete: tecla(QLatin1Char('C')); return;
    case Qt::Key_Escape: reject(); return;
    default: break;
    }
    const QString t = e->text();
    if (t.size() == 1) {
        const QChar c = t.at(0).toUpper();
        if (c.isDigit() || QStringLiteral(",.+-*/=C").contains(c)) {
            tecla(c);
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

} // namespace ui
