"""Sound synthesis (being written)."""
