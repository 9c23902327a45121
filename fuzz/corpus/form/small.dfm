object Probe: TForm
  Left = 192
  Top = -12
  BorderIcons = [biSystemMenu]
  Caption = 'エクスポート'#13#10'x'
  Color = clBtnFace
  Font.Charset = SHIFTJIS_CHARSET
  Font.Height = -12
  Font.Name = 'ＭＳ Ｐゴシック'
  Font.Style = [fsBold]
  Tag = $7FFFFFFF
  object Box: TGroupBox
    Width = 185
    Height = 105
    Caption = 'group'
    object Panel1: TPanel
      Align = alClient
      object Combo: TComboBox
        Items.Strings = (
          '1 / 1'
          '1 / 2')
        ItemIndex = 0
      end
    end
  end
  object Glyphed: TBitBtn
    Kind = bkCancel
    Glyph.Data = {
      0A0B0C0D}
  end
  object Menu1: TPopupMenu
    object Item1: TMenuItem
      Caption = 'item'
      ShortCut = 16449
    end
  end
end
