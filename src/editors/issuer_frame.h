#pragma once

// TIssuerFrame: the party that issues a sales document (the seller; on an
// RR invoice the purchaser or the supplier, by who makes it out) as a
// read-only block of text, with a button that fills it from the settings'
// default seller and one that edits it in the seller window ("TSellerWnd").
// The party is the document's issuer record, which the document owns.
// Texts: section ISSUERFRAME. GUI thread only.

#include <QWidget>

#include "shell/toolkit/base_form.h"

class QTextEdit;
class QPushButton;
class TBasicInvoice;
class TCustomer;

class TIssuerFrame : public QWidget, public TBaseForm {
    Q_OBJECT

  public:
    // Its texts: section ISSUERFRAME of the language file.
    static constexpr const char* kTextSection = "ISSUERFRAME";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    explicit TIssuerFrame(QWidget* parent = nullptr);

    // The document's issuer; null without a document or issuer.
    virtual TCustomer* GetIssuer() const;
    // Edited := false, then Redraw.
    virtual void Load();
    // After the seller window was accepted since the last Load, it writes
    // its values into the issuer again, now with its make-default choice,
    // so that the settings' default seller follows when asked.
    virtual void Store();
    // The block of text: name, address, tax id, the bank account and, on an
    // RR invoice, the PESEL and the identity document, each when not empty.
    virtual void Redraw();

    // The issuer from the settings' default seller, empty values included;
    // the tax id and the PESEL only where the issuer has none (a document's
    // own tax id stays). Edited stays as it is.
    void BDefaultClick();
    // The issuer in the seller window, captioned by the document kind; on
    // OK Edited := true and the issuer takes the values (the default
    // seller unchanged). The window's caption goes back to "Seller".
    void BEditClick();

    // Set by the editor before Load; not owned.
    TBasicInvoice* Document = nullptr;
    // The seller window was accepted since the last Load.
    bool Edited = false;

    QTextEdit* MIssuer = nullptr;
    QPushButton* BDefault = nullptr;
    QPushButton* BEdit = nullptr;

    void OnShellLoaded() override;

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // The block of text is named for screen readers after the group it
    // sits in ("Seller", on an RR invoice "Purchaser" or "Supplier"): it
    // takes no focus, and its text alone does not say whose it is.
    void NameAfterGroup();
    // The text in MIssuer, every line centred.
    void ShowCentred(const QString& text);
};
